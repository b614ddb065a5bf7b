/*
 * Writes lines to stdout and stderr under one mutex shared by both.
 */
#include "console.h"

#include <iostream>
#include <mutex>

namespace ostrevin::dev_backend {
namespace {

std::mutex &consoleMutex()
{
    // Constructed on first use, so printing works even during static initialisation.
    static std::mutex mutex;
    return mutex;
}

} // namespace

void printLine(std::string_view line)
{
    const std::lock_guard lock(consoleMutex());
    std::cout << line << std::endl;
}

void printErrorLine(std::string_view line)
{
    const std::lock_guard lock(consoleMutex());
    std::cerr << line << std::endl;
}

} // namespace ostrevin::dev_backend
