// One window per user without a session bus: two channels on one runtime folder, as two
// starts of the program see it, with real lock files and local sockets. A later start
// raises the first with its activation data; a lock and a socket left by a crashed first
// are taken over; what a peer may send the first is one short, well-formed line.
#include "host/activation_request.h"
#include "host/local_instance_channel.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <QCoro/QCoroTask>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using ostrevin::InstanceRole;
using ostrevin::LocalInstanceChannel;

namespace {

const QVariantMap kStartData{{"desktop-startup-id", "launcher-42-host-pelmark_frontend-0_TIME1234"},
                             {"activation-token", "token-7"}};

// A socket file with nobody listening, as a process killed while it listened leaves it.
bool leaveDeadSocket(const QString &path)
{
    const int descriptor = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    qstrncpy(address.sun_path, name.constData(), sizeof address.sun_path);
    const bool bound = ::bind(descriptor, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    ::close(descriptor);
    return bound && QFileInfo::exists(path);
}

// The id of a process that has ended.
qint64 endedProcessId()
{
    QProcess process;
    process.start(QStringLiteral("true"), {});
    if (!process.waitForStarted())
        return 0;
    const qint64 id = process.processId();
    return process.waitForFinished() ? id : 0;
}

} // namespace

class TstLocalInstance : public QObject {
    Q_OBJECT

private slots:
    void requestLines_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("what a start sends") << ostrevin::encodeActivationRequest(kStartData) << true;
        QTest::newRow("a start without activation data") << QByteArray("{\"request\":\"activate\"}\n") << true;
        QTest::newRow("no end of line") << QByteArray("{\"request\":\"activate\"}") << false;
        QTest::newRow("not JSON") << QByteArray("activate\n") << false;
        QTest::newRow("an array") << QByteArray("[\"activate\"]\n") << false;
        QTest::newRow("another request") << QByteArray("{\"request\":\"quit\"}\n") << false;
        QTest::newRow("no request") << QByteArray("{\"activation-token\":\"t\"}\n") << false;
        QTest::newRow("an unknown member") << QByteArray("{\"request\":\"activate\",\"path\":\"/etc\"}\n") << false;
        QTest::newRow("a number") << QByteArray("{\"request\":\"activate\",\"activation-token\":7}\n") << false;
        QTest::newRow("a control character")
            << QByteArray("{\"request\":\"activate\",\"activation-token\":\"a\\nb\"}\n") << false;
        const QByteArray longValue(ostrevin::kMaxActivationValue + 1, 'x');
        QTest::newRow("a long value") << "{\"request\":\"activate\",\"activation-token\":\"" + longValue + "\"}\n"
                                      << false;
        // The request line is 23 bytes long; spaces before it fill it up to the limit and one past.
        const QByteArray request("{\"request\":\"activate\"}\n");
        QTest::newRow("at the limit") << QByteArray(ostrevin::kMaxActivationRequest - 23, ' ') + request << true;
        QTest::newRow("too long") << QByteArray(ostrevin::kMaxActivationRequest - 22, ' ') + request << false;
    }

    void requestLines()
    {
        QFETCH(QByteArray, line);
        QFETCH(bool, accepted);
        const std::optional<QVariantMap> data = ostrevin::parseActivationRequest(line);
        QCOMPARE(data.has_value(), accepted);
        if (line.contains("token-7"))
            QCOMPARE(*data, kStartData);
    }

    void aLongValueIsLeftOutOfTheRequest()
    {
        const QVariantMap data{{"desktop-startup-id", QString(ostrevin::kMaxActivationValue + 1, 'x')}};
        QCOMPARE(ostrevin::parseActivationRequest(ostrevin::encodeActivationRequest(data)), QVariantMap());
    }

    void aLaterStartRaisesTheFirst_data()
    {
        QTest::addColumn<bool>("leftByACrash");
        QTest::newRow("a fresh folder") << false;
        QTest::newRow("the lock and socket of a killed first") << true;
    }

    void aLaterStartRaisesTheFirst()
    {
        QFETCH(bool, leftByACrash);
        if (leftByACrash) {
            const qint64 ended = endedProcessId();
            QVERIFY(ended > 0);
            QFile lock(m_folder.filePath("hu.ostrevin.desktop.lock"));
            QVERIFY(lock.open(QIODevice::WriteOnly));
            lock.write(QByteArray::number(ended) + "\npelmark_frontend\n\n");
            lock.close();
            QVERIFY(leaveDeadSocket(m_folder.filePath("hu.ostrevin.desktop.socket")));
        }
        LocalInstanceChannel first(m_folder.path());
        QCOMPARE(QCoro::waitFor(first.claim()), InstanceRole::First);
        QSignalSpy raised(&first, &LocalInstanceChannel::activationRequested);

        QVERIFY(aLaterStartIsAnswered());
        QCOMPARE(raised.count(), 1);
        QCOMPARE(raised.constFirst().constFirst().toMap(), kStartData);
        // Its files are the user's alone.
        QCOMPARE(QFileInfo(first.socketPath()).permissions()
                     & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
                 QFile::Permissions());
    }

    void aFirstThatHoldsTheLockButNeverAnswers_data()
    {
        QTest::addColumn<bool>("listening");
        QTest::newRow("not listening") << false;
        QTest::newRow("listening, silent") << true;
    }

    void aFirstThatHoldsTheLockButNeverAnswers()
    {
        QFETCH(bool, listening);
        QLockFile held(m_folder.filePath("hu.ostrevin.desktop.lock"));
        QVERIFY(held.tryLock(0));
        QLocalServer silent;
        int connections = 0;
        connect(&silent, &QLocalServer::newConnection, &silent, [&] {
            while (silent.nextPendingConnection())
                ++connections;
        });
        if (listening)
            QVERIFY(silent.listen(m_folder.filePath("hu.ostrevin.desktop.socket")));

        LocalInstanceChannel second(m_folder.path());
        QCOMPARE(QCoro::waitFor(second.claim()), InstanceRole::Second);
        QVERIFY(!QCoro::waitFor(second.activateRunning(kStartData)));
        QCOMPARE(connections, listening ? 1 : 0);
    }

    void aPeerGetsOneShortWellFormedLine_data()
    {
        QTest::addColumn<QByteArray>("sent");
        QTest::newRow("garbage") << QByteArray("GET / HTTP/1.0\r\n\r\n");
        QTest::newRow("an unknown member") << QByteArray("{\"request\":\"activate\",\"x\":\"y\"}\n");
        QTest::newRow("a long line") << QByteArray(64 * 1024, 'a');
        QTest::newRow("nothing") << QByteArray();
    }

    void aPeerGetsOneShortWellFormedLine()
    {
        QFETCH(QByteArray, sent);
        LocalInstanceChannel first(m_folder.path());
        QCOMPARE(QCoro::waitFor(first.claim()), InstanceRole::First);
        QSignalSpy raised(&first, &LocalInstanceChannel::activationRequested);

        QLocalSocket peer;
        peer.connectToServer(first.socketPath());
        QVERIFY(peer.waitForConnected(10000));
        QSignalSpy dropped(&peer, &QLocalSocket::disconnected);
        peer.write(sent);
        // The first ends the connection without an answer: at once for a refused line, after
        // its few seconds for a peer that sends nothing.
        QVERIFY(dropped.wait(20000));
        QCOMPARE(peer.readAll(), QByteArray());
        QCOMPARE(raised.count(), 0);

        // It still answers a start afterwards.
        QVERIFY(aLaterStartIsAnswered());
        QCOMPARE(raised.count(), 1);
    }

    void noFolderNoWay()
    {
        LocalInstanceChannel channel{QString()};
        QCOMPARE(QCoro::waitFor(channel.claim()), InstanceRole::Unavailable);
    }

    void init() { QVERIFY(m_folder.isValid()); }
    void cleanup()
    {
        // Each case starts from an empty folder.
        const QStringList left = QDir(m_folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        for (const QString &name : left)
            QFile::remove(m_folder.filePath(name));
    }

private:
    // A later start on the same folder finds the first and asks it to raise its window.
    bool aLaterStartIsAnswered()
    {
        LocalInstanceChannel later(m_folder.path());
        return QCoro::waitFor(later.claim()) == InstanceRole::Second
            && QCoro::waitFor(later.activateRunning(kStartData));
    }

    QTemporaryDir m_folder;
};

QTEST_GUILESS_MAIN(TstLocalInstance)
#include "tst_local_instance.moc"
