// The stored user record: keychain text -> JSON object -> User. Only nlohmann's
// parse_error (not JSON) and type_error (not an object, a member of the wrong type)
// may come out; a record that reads writes back and reads again as the same record.
// Input: the stored text.
#include "fuzz_check.h"
#include "fuzz_input.h"

#include "app/core/storage/user_record.h"
#include "app/features/auth/data/models/user.h"

using namespace ostrevin;
using Json = nlohmann::ordered_json;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput input(data, size);
    const QString text = fuzzText(input.rest());

    std::shared_ptr<const User> user;
    try {
        user = User::fromJson(parseUserRecord(text));
    } catch (const Json::parse_error &) {
        return 0;
    } catch (const Json::type_error &) {
        return 0;
    }
    FUZZ_CHECK(user);
    FUZZ_CHECK(user->displayName() == (user->fullName.isEmpty() ? user->email : user->fullName));

    const Json stored = user->toJson();
    const auto again = User::fromJson(parseUserRecord(QString::fromStdString(stored.dump())));
    FUZZ_CHECK(again->id == user->id);
    FUZZ_CHECK(again->fullName == user->fullName);
    FUZZ_CHECK(again->email == user->email);
    FUZZ_CHECK(again->avatarUrl == user->avatarUrl);
    return 0;
}
