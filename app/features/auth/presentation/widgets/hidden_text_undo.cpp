#include "app/features/auth/presentation/widgets/hidden_text_undo.h"

// Qt 6.4 private API (Debian 12's qt6-declarative-private-dev 6.4.2): the undo history
// has no public way to be cleared; the package depends on this exact Qt.
#include <QtQuick/private/qquicktextinput_p.h>
#include <QtQuick/private/qquicktextinput_p_p.h>

namespace ostrevin {

namespace {

QQuickTextInput *textInputOf(QQuickItem *item) { return qobject_cast<QQuickTextInput *>(item); }

} // namespace

HiddenTextUndo::HiddenTextUndo(QObject *parent) : QObject(parent) {}

void HiddenTextUndo::setInput(QQuickItem *input)
{
    if (m_input == input)
        return;
    disconnect(m_textChanged);
    disconnect(m_echoModeChanged);
    m_input = input;
    if (auto *textInput = textInputOf(input)) {
        // Both are emitted after the edit is in the history: it is dropped before any
        // further key press can reach the input.
        m_textChanged = connect(textInput, &QQuickTextInput::textChanged, this, &HiddenTextUndo::textChanged);
        m_echoModeChanged = connect(textInput, &QQuickTextInput::echoModeChanged, this, &HiddenTextUndo::forget);
    }
    m_holdsHiddenText = false;
    textChanged();
    emit inputChanged();
}

void HiddenTextUndo::textChanged()
{
    const auto *textInput = textInputOf(m_input);
    if (!textInput)
        return;
    if (textInput->echoMode() != QQuickTextInput::Normal)
        m_holdsHiddenText = true;
    if (!m_holdsHiddenText)
        return;
    forget();
    // Once empty, with nothing left to undo, no step can bring the hidden text back.
    if (textInput->text().isEmpty())
        m_holdsHiddenText = false;
}

void HiddenTextUndo::forget()
{
    auto *textInput = textInputOf(m_input);
    if (!textInput)
        return;
    auto *d = static_cast<QQuickTextInputPrivate *>(QQuickItemPrivate::get(textInput));
    d->clearUndo();
    // canUndo and canRedo follow, as the input's own edits would have them.
    const bool couldUndo = d->canUndo;
    const bool couldRedo = d->canRedo;
    d->canUndo = false;
    d->canRedo = false;
    if (couldUndo)
        emit textInput->canUndoChanged();
    if (couldRedo)
        emit textInput->canRedoChanged();
}

} // namespace ostrevin
