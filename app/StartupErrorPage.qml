import QtQuick
import Ostrevin
import QtQuick.Layouts

// Shown when start-up could not read or create the device identifier, or could not
// build the application's root page; says why, and what the user can do about it.
Rectangle {
    id: page
    required property AppRuntime runtime
    // See startup_failure.h; the notices of a keychain failure later on say the same
    // (keychain_failure.cpp).
    required property string cause
    anchors.fill: parent
    color: Theme.pageBackground

    readonly property string explanation: {
        switch (cause) {
        case "noKeychain":
            return "Nem fut biztonságos tároló (kulcstartó) szolgáltatás, például a GNOME Kulcstartó vagy a KWallet. Indítsd el, majd próbáld újra."
        case "locked":
            return "A kulcstartó zárolva van. Oldd fel, majd próbáld újra."
        case "waiting":
            return "A kulcstartó még nem válaszolt: valószínűleg nyitva van egy feloldó ablak, esetleg az alkalmazás ablaka mögött. Válaszolj rá, majd próbáld újra."
        case "page":
            return "Az alkalmazás egy hibája miatt nem sikerült megjeleníteni a kezdőoldalt. Próbáld újra; ha most sem sikerül, telepítsd újra az alkalmazást."
        case "damaged":
            return "A kulcstartóban tárolt eszközazonosító sérült, ezért nem használható. Az alkalmazás nem módosította: az „Ostrevin” szolgáltatás „device_id” bejegyzése érintetlen. Ha törlöd, az alkalmazás újat készít; utána próbáld újra."
        default:
            return "A biztonságos tároló (kulcstartó) nem érhető el. Ellenőrizd, hogy fut-e és fel van-e oldva, majd próbáld újra."
        }
    }

    ColumnLayout {
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 420)
        spacing: 16

        ThemedText {
            Layout.fillWidth: true
            text: "Nem sikerült elindítani az alkalmazást"
            textStyle: Theme.textTheme.headlineSmall
            wrapMode: Text.Wrap
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        ThemedText {
            objectName: "startupFailureText"
            Layout.fillWidth: true
            text: page.explanation
            textStyle: Theme.textTheme.bodyLarge
            color: Theme.mutedText
            wrapMode: Text.Wrap
            Accessible.name: text
        }
        LoadingButton {
            objectName: "retryButton"
            label: "Újra"
            focus: true
            onActivated: page.runtime.retry()
        }
    }
}
