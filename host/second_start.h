#pragma once

#include <QCoro/QCoroTask>

namespace ostrevin {

class SingleInstance;

// A later start of the program: asks the first to raise its window. When the first does
// not answer in time, a window of this process says so and the asking goes on, one
// request at a time, while that window is open: a first that answers late raises its
// own window and this one closes. The process's exit status: 0 once the first answered,
// 1 when the user closed the window first.
QCoro::Task<int> handOverToRunningInstance(SingleInstance &instance);

} // namespace ostrevin
