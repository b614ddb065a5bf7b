/*
 * Checks how a User goes to and from JSON and which name it shows. Each test slot runs once per
 * row of the slot with the same name plus _data, fetching its columns by name. Parsed users are
 * flattened into one string with bars between the parts, so a single column holds the whole
 * expected result; the special value "type error" turns a row into a check for an exception.
 */
#include "app/features/auth/data/models/user.h"

#include <QTest>

#include <type_traits>

using namespace ostrevin;
using Json = nlohmann::ordered_json;

// Stops the build, rather than failing a test, if User ever becomes copyable by construction or
// assignment.
static_assert(!std::is_copy_constructible_v<User> && !std::is_copy_assignable_v<User>);

class TstUser : public QObject {
    Q_OBJECT

private slots:
    void toJsonWritesFourMembersInOrder_data()
    {
        QTest::addColumn<QString>("avatar"); // empty: absent
        QTest::addColumn<QString>("json");
        QTest::newRow("no picture") << ""
                                    << R"({"id":"7","full_name":"Kiss Anna","email":"a@b.hu","avatarUrl":null})";
        QTest::newRow("picture")
            << "https://x/a.png"
            << R"({"id":"7","full_name":"Kiss Anna","email":"a@b.hu","avatarUrl":"https://x/a.png"})";
    }

    void toJsonWritesFourMembersInOrder()
    {
        QFETCH(QString, avatar);
        QFETCH(QString, json);
        // An empty column becomes std::nullopt, which the first row expects to be written as null
        // and not as an empty string or a left-out member.
        const User user("7", "Kiss Anna", "a@b.hu", avatar.isEmpty() ? std::nullopt : std::optional(avatar));
        // The whole dumped text is compared, so a change of member order or spacing fails just as
        // a wrong value does.
        QCOMPARE(QString::fromStdString(user.toJson().dump()), json);
    }

    // input -> id | fullName | email | avatarUrl ("-" when absent), or "type error"
    void fromJson_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty object") << "{}"
                                      << "|||-";
        QTest::newRow("all members") << R"({"id":"u1","full_name":"Kiss Anna","email":"a@b.hu","avatarUrl":"p"})"
                                     << "u1|Kiss Anna|a@b.hu|p";
        QTest::newRow("numeric id and name") << R"({"id":42,"name":"Nagy Béla","email":"b@c.hu"})"
                                             << "42|Nagy Béla|b@c.hu|-";
        // An empty string counts as given; only a null or missing full_name makes way for name.
        QTest::newRow("empty full_name wins over name") << R"({"full_name":"","name":"Béla"})"
                                                        << "|||-";
        QTest::newRow("null full_name falls to name") << R"({"full_name":null,"name":"Béla"})"
                                                      << "|Béla||-";
        QTest::newRow("missing id takes the e-mail") << R"({"email":"a@b.hu"})"
                                                     << "a@b.hu||a@b.hu|-";
        QTest::newRow("null id takes the e-mail") << R"({"id":null,"email":"a@b.hu"})"
                                                  << "a@b.hu||a@b.hu|-";
        // A value that is not text still gives an id: the object becomes {k: [1.5, true]}, with no
        // quotes around the key.
        QTest::newRow("id of any type") << R"({"id":{"k":[1.5,true]}})"
                                        << "{k: [1.5, true]}|||-";
        QTest::newRow("null picture") << R"({"avatarUrl":null})"
                                      << "|||-";
        QTest::newRow("numeric e-mail") << R"({"email":5})"
                                        << "type error";
        // A wrong type is an error even though name could have served.
        QTest::newRow("numeric full_name") << R"({"full_name":5,"name":"x"})"
                                           << "type error";
        QTest::newRow("list name") << R"({"name":["x"]})"
                                   << "type error";
        QTest::newRow("numeric picture") << R"({"avatarUrl":1})"
                                         << "type error";
        QTest::newRow("not an object") << R"(["id"])"
                                       << "type error";
    }

    void fromJson()
    {
        QFETCH(QString, input);
        QFETCH(QString, expected);
        const Json object = Json::parse(input.toStdString());
        if (expected == "type error") {
            // Another exception type fails the row too. The return skips the comparison, as there
            // is no user to flatten.
            QVERIFY_THROWS_EXCEPTION(Json::type_error, User::fromJson(object));
            return;
        }
        const auto user = User::fromJson(object);
        const QString actual = QStringList{user->id, user->fullName, user->email, user->avatarUrl.value_or("-")}.join(
            '|');
        QCOMPARE(actual, expected);
    }

    void displayName_data()
    {
        QTest::addColumn<QString>("fullName");
        QTest::addColumn<QString>("expected");
        QTest::newRow("full name") << "Kiss Anna"
                                   << "Kiss Anna";
        QTest::newRow("empty") << ""
                               << "anna@example.hu";
        // Two spaces count as a name; only an empty one falls back to the e-mail.
        QTest::newRow("blanks are kept") << "  "
                                         << "  ";
    }

    void displayName()
    {
        QFETCH(QString, fullName);
        QFETCH(QString, expected);
        QCOMPARE(User("id", fullName, "anna@example.hu").displayName(), expected);
    }
};

QTEST_GUILESS_MAIN(TstUser)
#include "tst_user.moc"
