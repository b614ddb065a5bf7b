import QtQuick
import Ostrevin
import QtQuick.Controls
import QtQuick.Layouts

// "/verify-email": tells a new user where the confirmation link went, leads on to
// sign-in and offers to send the e-mail again.
AuthShell {
    id: screen
    objectName: "verifyEmailScreen"
    title: "Erősítsd meg az emailed"
    subtitle: "Küldtünk egy megerősítő linket. Nyisd meg az emailedet, kattints a linkre, majd jelentkezz be."

    // The decoded query value "email", shown as received (empty when the query had none).
    property string email

    property AppRouter router: StackView.view ? (StackView.view as RouterView).router : null
    formState: form

    VerifyEmailScreenState {
        id: form
        email: screen.email
    }

    Rectangle {
        objectName: "addressBox"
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
                name: "mark_email_unread"
                color: Theme.primary
            }

            ThemedText {
                objectName: "addressText"
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignVCenter
                textStyle: Theme.textTheme.bodyLarge
                weight: Font.DemiBold
                color: Theme.textColor
                text: screen.email.length > 0 ? screen.email : "a megadott email címed"
                wrapMode: Text.WrapAtWordBoundaryOrAnywhere
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }
    }

    LoadingButton {
        objectName: "continueButton"
        Layout.fillWidth: true
        label: "Tovább a bejelentkezéshez"
        focus: true
        onActivated: screen.router.go("/login")
    }

    TextLinkButton {
        objectName: "resendButton"
        Layout.fillWidth: true
        text: "Email újraküldése"
        onClicked: form.resend()
    }
}
