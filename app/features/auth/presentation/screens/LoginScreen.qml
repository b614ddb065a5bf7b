import QtQuick
import Ostrevin
import QtQuick.Controls
import QtQuick.Layouts

// "/login": e-mail and password, the reset link, the sign-in button and the way to
// registration. Only the sign-in button follows the busy flag.
AuthShell {
    id: screen
    title: "Üdv újra!"
    subtitle: "Jelentkezz be a fiókodba a folytatáshoz."

    property AppRouter router: StackView.view ? (StackView.view as RouterView).router : null
    formState: form
    failureFocusItem: passwordField

    LoginScreenState {
        id: form
        email: emailField.text
        password: passwordField.text
    }

    AuthTextField {
        id: emailField
        objectName: "emailField"
        Layout.fillWidth: true
        label: "Email"
        hint: "pl. anna.kovacs@ceg.hu"
        iconName: "mail"
        keyboardType: "email"
        autofillHints: ["email"]
        enterAction: "next"
        errorText: form.emailError
        focus: true
    }

    AuthTextField {
        id: passwordField
        objectName: "passwordField"
        Layout.fillWidth: true
        label: "Jelszó"
        hint: "••••••••"
        iconName: "lock"
        obscure: true
        autofillHints: ["password"]
        enterAction: "done"
        errorText: form.passwordError
        onSubmitted: form.submit()
    }

    TextLinkButton {
        objectName: "forgotPasswordButton"
        Layout.alignment: Qt.AlignRight
        text: "Elfelejtett jelszó?"
        onClicked: screen.router.push("/forgot-password")
    }

    LoadingButton {
        objectName: "loginButton"
        Layout.fillWidth: true
        label: "Bejelentkezés"
        loading: form.busy
        onActivated: form.submit()
    }

    RowLayout {
        Layout.alignment: Qt.AlignHCenter
        spacing: 0
        Label {
            text: "Még nincs fiókod?"
            color: Theme.mutedText
            font: Theme.textTheme.bodyMedium.font
        }
        TextLinkButton {
            objectName: "registerButton"
            text: "Regisztrálj"
            onClicked: screen.router.push("/register")
        }
    }
}
