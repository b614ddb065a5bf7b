import QtQuick
import Ostrevin
import QtQuick.Controls
import QtQuick.Layouts

// "/forgot-password": the request form, and once the backend has accepted a request
// the confirmation, which stays until the screen is left. Neither view tells whether
// an account with the address exists.
AuthShell {
    id: screen
    objectName: "forgotPasswordScreen"
    title: form.sent ? "Nézd meg a postafiókod" : "Elfelejtett jelszó"
    subtitle: form.sent
        ? "Ha létezik fiók ezzel az email címmel, küldtünk egy jelszó-visszaállító linket."
        : "Add meg az email címed, és küldünk egy visszaállító linket."

    property AppRouter router: StackView.view ? (StackView.view as RouterView).router : null
    formState: form
    failureFocusItem: emailField

    ForgotPasswordScreenState {
        id: form
        email: emailField.text
        // The confirmation replaces the form: its one control takes the focus.
        // Qt 6.4 declares Qt.callLater a property, so qmllint cannot see that it is a method.
        onSentChanged: if (sent) Qt.callLater(() => backButton.forceActiveFocus(Qt.OtherFocusReason)) // qmllint disable type
    }

    // The request form. Hidden rather than destroyed once sent: the confirmation
    // still reads the field's text.
    AuthTextField {
        id: emailField
        objectName: "emailField"
        visible: !form.sent
        Layout.fillWidth: true
        label: "Email"
        hint: "pl. anna.kovacs@ceg.hu"
        iconName: "mail"
        keyboardType: "email"
        autofillHints: ["email"]
        enterAction: "done"
        errorText: form.emailError
        focus: true
        onSubmitted: form.submit()
    }

    LoadingButton {
        objectName: "sendButton"
        visible: !form.sent
        Layout.fillWidth: true
        label: "Visszaállító link küldése"
        loading: form.busy
        onActivated: form.submit()
    }

    TextLinkButton {
        objectName: "backLink"
        visible: !form.sent
        Layout.fillWidth: true
        text: "Vissza a bejelentkezéshez"
        onClicked: screen.router.go("/login")
    }

    // The confirmation.
    Rectangle {
        objectName: "addressBox"
        visible: form.sent
        Layout.fillWidth: true
        implicitHeight: addressRow.implicitHeight + 2 * 20
        radius: 12
        color: Qt.alpha(Theme.primary, 0.08)

        RowLayout {
            id: addressRow
            anchors.fill: parent
            anchors.margins: 20
            spacing: 12

            MaterialIcon {
                Layout.alignment: Qt.AlignTop
                name: "mark_email_read"
                color: Theme.primary
            }

            ThemedText {
                objectName: "addressText"
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignVCenter
                textStyle: Theme.textTheme.bodyLarge
                weight: Font.DemiBold
                color: Theme.textColor
                text: form.trimmedEmail
                wrapMode: Text.WrapAtWordBoundaryOrAnywhere
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }
    }

    LoadingButton {
        id: backButton
        objectName: "backButton"
        visible: form.sent
        Layout.fillWidth: true
        label: "Vissza a bejelentkezéshez"
        onActivated: screen.router.go("/login")
    }
}
