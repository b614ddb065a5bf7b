#include "app/core/accessibility/hidden_text_accessible.h"

#include <QAccessible>
#include <QPointer>

#include <memory>
#include <optional>

// Qt 6.4 private API (Debian 12's qt6-declarative-private-dev 6.4.2): Qt Quick's own
// accessible for items, extended here rather than rewritten.
#include <QtGui/private/qguiapplication_p.h>
#include <QtGui/qpa/qplatformaccessibility.h>
#include <QtGui/qpa/qplatformintegration.h>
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
std::optional<QChar> maskCharacterOf(const QQuickTextInput *input)
{
    if (!input || input->echoMode() == QQuickTextInput::Normal)
        return std::nullopt;
    const QString character = input->passwordCharacter();
    return character.isEmpty() ? kFallbackMask : character.front();
}

std::optional<QString> maskOf(const QQuickTextInput *input)
{
    const auto character = maskCharacterOf(input);
    if (!character)
        return std::nullopt;
    return QString(input->text().size(), *character);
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

// The text-change events of a hidden input, made again with the mask of each text.
// Qt 6.4's TextInput raises them with its real text (typed, set or cleared from code),
// and the AT-SPI bridge passes that text on to every listener, whatever the accessible
// answers when read.
std::unique_ptr<QAccessibleEvent> maskedTextEvent(const QAccessibleEvent *event)
{
    const auto type = event->type();
    if (type != QAccessible::TextInserted && type != QAccessible::TextRemoved && type != QAccessible::TextUpdated)
        return nullptr;
    const auto character = maskCharacterOf(qobject_cast<const QQuickTextInput *>(event->object()));
    if (!character)
        return nullptr;
    const auto masked = [&](const QString &text) { return QString(text.size(), *character); };
    switch (type) {
    case QAccessible::TextInserted: {
        const auto *inserted = static_cast<const QAccessibleTextInsertEvent *>(event);
        return std::make_unique<QAccessibleTextInsertEvent>(event->object(), inserted->changePosition(),
                                                            masked(inserted->textInserted()));
    }
    case QAccessible::TextRemoved: {
        const auto *removed = static_cast<const QAccessibleTextRemoveEvent *>(event);
        return std::make_unique<QAccessibleTextRemoveEvent>(event->object(), removed->changePosition(),
                                                            masked(removed->textRemoved()));
    }
    default: {
        const auto *updated = static_cast<const QAccessibleTextUpdateEvent *>(event);
        return std::make_unique<QAccessibleTextUpdateEvent>(event->object(), updated->changePosition(),
                                                            masked(updated->textRemoved()),
                                                            masked(updated->textInserted()));
    }
    }
}

QAccessible::UpdateHandler previousUpdateHandler = nullptr;

// Where Qt would have sent the event had no handler been installed: the handler before
// this one, else the platform's bridge (AT-SPI), which hears only while it is active.
void deliver(QAccessibleEvent *event)
{
    if (previousUpdateHandler) {
        previousUpdateHandler(event);
        return;
    }
    if (!QAccessible::isActive())
        return;
    const QPlatformIntegration *integration = QGuiApplicationPrivate::platformIntegration();
    if (QPlatformAccessibility *bridge = integration ? integration->accessibility() : nullptr)
        bridge->notifyAccessibilityUpdate(event);
}

void maskingUpdateHandler(QAccessibleEvent *event)
{
    if (const auto masked = maskedTextEvent(event))
        deliver(masked.get());
    else
        deliver(event);
}

} // namespace

void installHiddenTextAccessibility()
{
    static const bool installed = [] {
        QAccessible::installFactory(hiddenTextFactory);
        // Every accessibility event passes here: one place masks them all.
        previousUpdateHandler = QAccessible::installUpdateHandler(maskingUpdateHandler);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace ostrevin
