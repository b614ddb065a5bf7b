import QtQuick
import Ostrevin
import QtQuick.Controls
import QtQuick.Layouts

// "/register": name, e-mail, password and its confirmation, the registration button and
// the way back to sign-in. Only the registration button follows the busy flag. A
// registration signs nobody in, so the screen itself goes on to the verification notice.
AuthShell {
    id: screen
    objectName: "registerScreen"
    title: "Fiók létrehozása"
    subtitle: "Pár adat, és már kezdhetsz is."

    property AppRouter router: StackView.view ? (StackView.view as RouterView).router : null
    formState: form
    failureFocusItem: confirmationField

    RegisterScreenState {
        id: form
        fullName: nameField.text
        email: emailField.text
        password: passwordField.text
        confirmation: confirmationField.text
        onRegistered: location => screen.router.go(location)
    }

    AuthTextField {
        id: nameField
        objectName: "fullNameField"
        Layout.fillWidth: true
        label: "Teljes név"
        hint: "pl. Kovács Anna"
        iconName: "person"
        autofillHints: ["name"]
        enterAction: "next"
        errorText: form.fullNameError
        focus: true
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
    }

    AuthTextField {
        id: passwordField
        objectName: "passwordField"
        Layout.fillWidth: true
        label: "Jelszó"
        hint: "Legalább 8 karakter"
        iconName: "lock"
        obscure: true
        autofillHints: ["newPassword"]
        enterAction: "next"
        errorText: form.passwordError
    }

    AuthTextField {
        id: confirmationField
        objectName: "confirmationField"
        Layout.fillWidth: true
        label: "Jelszó megerősítése"
        hint: "Írd be újra"
        iconName: "lock"
        obscure: true
        enterAction: "done"
        errorText: form.confirmationError
        onSubmitted: form.submit()
    }

    LoadingButton {
        objectName: "registerButton"
        Layout.fillWidth: true
        label: "Regisztráció"
        loading: form.busy
        onActivated: form.submit()
    }

    RowLayout {
        Layout.alignment: Qt.AlignHCenter
        spacing: 0
        Label {
            text: "Van már fiókod?"
            color: Theme.mutedText
            font: Theme.textTheme.bodyMedium.font
        }
        TextLinkButton {
            objectName: "loginButton"
            text: "Jelentkezz be"
            onClicked: screen.router.go("/login")
        }
    }
}
