/*
 * Feeds installLayoutFor an executable path and a library folder name and compares the two folders
 * it returns with a table. In a prefix tree the prefix is the parent of the executable's folder,
 * and libDir and share/ostrevin are appended to it. In a bundle the results are Frameworks and
 * Resources beside the MacOS folder, and libDir has no effect. The test creates none of these
 * paths, so the cases are about text alone.
 */
#include "embedding/install_layout.h"

#include <QTest>

using namespace ostrevin;

// The program finds App and its fonts from its own path alone, in a prefix tree (the
// build tree, a copied install, the Debian package) and in a macOS bundle.
class TstInstallLayout : public QObject {
    Q_OBJECT

private slots:
    // For the Debian row, /usr/bin/pelmark_frontend gives the prefix /usr. Adding
    // lib/x86_64-linux-gnu/ostrevin gives the library folder, and share/ostrevin gives
    // /usr/share/ostrevin.
    void foldersFollowTheProgram_data()
    {
        QTest::addColumn<QString>("executable");
        QTest::addColumn<QString>("libDir");
        QTest::addColumn<QString>("libraries");
        QTest::addColumn<QString>("assets");

        // After the row name, the fields stand in the order of the columns above; the loop below
        // streams them in that order.
        struct Case {
            const char *name, *executable, *libDir, *libraries, *assets;
        };
        // The unclean row has a doubled slash, a "." step and a trailing slash on libDir, and none
        // of them may survive in the result: "lib/" still gives /opt/ostrevin/lib. The bundle in
        // the build tree sits under a bin folder, which must not make it a prefix tree. A bundle
        // needs a folder ending in .app, then Contents, then MacOS: the last two rows each lack
        // one of these.
        const Case cases[] = {
            {"build tree", "/work/build/debug/bin/pelmark_frontend", "lib", "/work/build/debug/lib",
             "/work/build/debug/share/ostrevin"},
            {"copied install", "/opt/ostrevin/bin/pelmark_frontend", "lib", "/opt/ostrevin/lib",
             "/opt/ostrevin/share/ostrevin"},
            {"debian package", "/usr/bin/pelmark_frontend", "lib/x86_64-linux-gnu/ostrevin",
             "/usr/lib/x86_64-linux-gnu/ostrevin", "/usr/share/ostrevin"},
            {"unclean path", "/opt//ostrevin/./bin/pelmark_frontend", "lib/", "/opt/ostrevin/lib",
             "/opt/ostrevin/share/ostrevin"},
            {"bundle", "/Applications/Ostrevin.app/Contents/MacOS/pelmark_frontend", "lib",
             "/Applications/Ostrevin.app/Contents/Frameworks", "/Applications/Ostrevin.app/Contents/Resources"},
            {"bundle, name with a blank", "/Users/anna/Downloads/Ostrevin 2.app/Contents/MacOS/pelmark_frontend", "lib",
             "/Users/anna/Downloads/Ostrevin 2.app/Contents/Frameworks",
             "/Users/anna/Downloads/Ostrevin 2.app/Contents/Resources"},
            {"bundle in the build tree", "/src/build/bin/pelmark_frontend.app/Contents/MacOS/pelmark_frontend", "lib",
             "/src/build/bin/pelmark_frontend.app/Contents/Frameworks",
             "/src/build/bin/pelmark_frontend.app/Contents/Resources"},
            // Only the whole shape makes a bundle; a look-alike is a prefix tree.
            {"MacOS folder outside a bundle", "/opt/Contents/MacOS/pelmark_frontend", "lib", "/opt/Contents/lib",
             "/opt/Contents/share/ostrevin"},
            {"bin inside a bundle", "/Applications/X.app/Contents/bin/pelmark_frontend", "lib",
             "/Applications/X.app/Contents/lib", "/Applications/X.app/Contents/share/ostrevin"},
        };
        for (const Case &c : cases)
            QTest::newRow(c.name) << QString::fromUtf8(c.executable) << QString::fromUtf8(c.libDir)
                                  << QString::fromUtf8(c.libraries) << QString::fromUtf8(c.assets);
    }

    void foldersFollowTheProgram()
    {
        QFETCH(QString, executable);
        QFETCH(QString, libDir);
        // Only the inputs are fetched by hand. QTEST looks up the expected value by column name,
        // so the names below must match those given to addColumn.
        const InstallLayout layout = installLayoutFor(executable, libDir);
        QTEST(layout.libraryDir, "libraries");
        QTEST(layout.assetsDir, "assets");
    }
};

QTEST_GUILESS_MAIN(TstInstallLayout)
#include "tst_install_layout.moc"
