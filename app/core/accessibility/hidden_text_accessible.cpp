#include "app/core/accessibility/hidden_text_accessible.h"

#include <QAccessible>
#include <QPointer>

#include <optional>

// Qt 6.4 private API (Debian 12's qt6-declarative-private-dev 6.4.2): Qt Quick's own
// accessible for items, extended here rather than rewritten.
#include <QtQuick/private/qaccessiblequickitem_p.h>
#include <QtQuick/private/qquickitem_p.h>
#include <QtQuick/private/qquicktextinput_p.h>

namespace ostrevin {

namespace {

const QChar kFallbackMask(0x2022);

// The mask of a hidden input's text, one mask character per character so that caret
// and selection offsets keep their meaning; empty for a visible input. Not
// displayText: it is the real text while a PasswordEchoOnEdit field is edited, and
// shows the last typed character during the platform's mask delay.
std::optional<QString> maskOf(const QQuickTextInput *input)
{
    if (!input || input->echoMode() == QQuickTextInput::Normal)
        return std::nullopt;
    const QString character = input->passwordCharacter();
    return QString(input->text().size(), character.isEmpty() ? kFallbackMask : character.front());
}

class HiddenTextAccessible : public QAccessibleQuickItem {
public:
    explicit HiddenTextAccessible(QQuickTextInput *input) : QAccessibleQuickItem(input), m_input(input) {}

    QString text(QAccessible::Text type) const override
    {
        QString answer = QAccessibleQuickItem::text(type);
        const auto mask = maskOf(m_input);
        if (!mask)
            return answer;
        // The value is the content; any other text that came out as the content (a
        // name taken from it) is masked too.
        if (type == QAccessible::Value || (!answer.isEmpty() && answer == m_input->text()))
            return *mask;
        return answer;
    }

    QString text(int startOffset, int endOffset) const override
    {
        if (const auto mask = maskOf(m_input))
            return mask->mid(startOffset, endOffset - startOffset);
        return QAccessibleQuickItem::text(startOffset, endOffset);
    }

    int characterCount() const override
    {
        if (const auto mask = maskOf(m_input))
            return int(mask->size());
        return QAccessibleQuickItem::characterCount();
    }

    // The interface's own boundary search reads through text(int, int) above; Qt Quick's
    // override would read the real text, so it is skipped on purpose.
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundary, int *start, int *end) const override
    {
        if (maskOf(m_input))
            // NOLINTNEXTLINE(bugprone-parent-virtual-call)
            return QAccessibleTextInterface::textAtOffset(offset, boundary, start, end);
        return QAccessibleQuickItem::textAtOffset(offset, boundary, start, end);
    }

    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundary, int *start, int *end) const override
    {
        if (maskOf(m_input))
            // NOLINTNEXTLINE(bugprone-parent-virtual-call)
            return QAccessibleTextInterface::textBeforeOffset(offset, boundary, start, end);
        return QAccessibleQuickItem::textBeforeOffset(offset, boundary, start, end);
    }

    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundary, int *start, int *end) const override
    {
        if (maskOf(m_input))
            // NOLINTNEXTLINE(bugprone-parent-virtual-call)
            return QAccessibleTextInterface::textAfterOffset(offset, boundary, start, end);
        return QAccessibleQuickItem::textAfterOffset(offset, boundary, start, end);
    }

private:
    QPointer<QQuickTextInput> m_input;
};

QAccessibleInterface *hiddenTextFactory(const QString &className, QObject *object)
{
    // Asked once per class of the object's hierarchy, most derived first; Qt Quick's
    // own factory answers only at "QQuickItem", so this one is asked first.
    if (className != QLatin1String("QQuickTextInput"))
        return nullptr;
    auto *input = qobject_cast<QQuickTextInput *>(object);
    if (!input || !QQuickItemPrivate::get(input)->isAccessible)
        return nullptr;
    return new HiddenTextAccessible(input); // owned by Qt's accessibility cache
}

} // namespace

void installHiddenTextAccessibility()
{
    static const bool installed = [] {
        QAccessible::installFactory(hiddenTextFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace ostrevin
