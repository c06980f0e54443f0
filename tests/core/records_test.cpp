/*
 * Exercises the writers and readers for the persisted session and its nested user. The writers
 * must emit compact JSON in field order, with null for absent optionals, escaping only what JSON
 * requires, and whatever they write must read back equal. The text reader accepts either an object
 * with keys in any order or a positional array of exactly four elements. It skips unknown keys
 * however deeply nested, up to a nesting limit, and reports the first failure followed by its line
 * and column. user_dto_from_value applies the same field checks to an already parsed Json value,
 * but its messages carry no position.
 */
#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "core/records.hpp"

namespace bv {
namespace {

// The non-ASCII display name checks that multi-byte UTF-8 passes through the writer untouched.
const UserDto jiri{.id = 7, .display_name = "Jiří Novák", .username = "jiri", .role = "admin"};

TEST(RecordWriters, AreCompactInFieldOrderWithNullForAbsentOptionals) {
  // Every optional is present here, so each member must be written with its value rather than
  // null.
  PersistedSession full{.device_id = 42, .token = "tok", .expires_at = 1700000000, .user = jiri};
  // session_response_body takes the session by value, so full is cloned here and bare is moved in
  // below.
  EXPECT_EQ(session_response_body(clone_persisted_session(full)),
            R"({"device_id":42,"token":"tok","expires_at":1700000000,)"
            R"("user":{"id":7,"display_name":"Jiří Novák","username":"jiri","role":"admin"}})");
  // The negative expires_at shows the integer is written as signed.
  PersistedSession bare{.device_id = std::nullopt, .token = "t", .expires_at = -5, .user = std::nullopt};
  EXPECT_EQ(session_response_body(std::move(bare)),
            R"({"device_id":null,"token":"t","expires_at":-5,"user":null})");
}

TEST(RecordWriters, EscapeOnlyWhatJsonRequires) {
  UserDto user{.id = -1, .display_name = "q\"b\\/\b\t\n\f\r\x01\x1f\x7f", .username = "Žluťoučký kůň",
               .role = ""};
  // The writer appends to out rather than replacing it, which the kept prefix proves.
  std::string out = "prefix:";
  write_user_dto_json(user, out);
  EXPECT_EQ(out, "prefix:{\"id\":-1,\"display_name\":\"q\\\"b\\\\/\\b\\t\\n\\f\\r\\u0001\\u001f\x7f\","
                 "\"username\":\"Žluťoučký kůň\",\"role\":\"\"}");
}

TEST(RecordWriters, WhatIsWrittenReadsBackEqual) {
  // The cases are edge values: an empty token, both ends of int64, a token mixing characters that
  // need escaping with a raw control byte and multi-byte UTF-8, and a default-constructed UserDto.
  const PersistedSession sessions[] = {
      {.device_id = std::nullopt, .token = "", .expires_at = 0, .user = std::nullopt},
      {.device_id = INT64_MIN, .token = "a\"\\\n\x02é😀", .expires_at = INT64_MAX, .user = jiri},
      {.device_id = 3, .token = "t", .expires_at = -1700000000, .user = UserDto{}},
  };
  for (const auto& session : sessions) {
    std::string text;
    write_persisted_session_json(session, text);
    auto read = persisted_session_from_text(text);
    // The written text is printed on failure, so a broken round trip shows what the writer
    // produced.
    ASSERT_TRUE(read.has_value()) << text << ": " << read.error().message;
    EXPECT_EQ(*read, session) << text;
  }
}

// A text and either the session it reads as, or the start of its failure message (which
// then goes on with " at line L column C").
struct SessionCase {
  const char* text;
  // Holding either alternative lets one table mix inputs that must read with inputs that must
  // fail.
  std::variant<PersistedSession, std::string> expected;
};

// Fixes token "t" and expires_at 5, which every success case below uses, so only device_id and
// user vary.
PersistedSession session(std::optional<std::int64_t> device_id, std::optional<UserDto> user = std::nullopt) {
  return {.device_id = device_id, .token = "t", .expires_at = 5, .user = std::move(user)};
}

const UserDto user_1{.id = 1, .display_name = "D", .username = "u", .role = "r"};

// Cases are grouped by what they probe. The missing-field cases show that required fields are
// checked in field order once the object closes, so {} reports token before expires_at.
const SessionCase session_cases[] = {
    // forms
    {R"({"token":"t","expires_at":5})", session(std::nullopt)},
    {R"({"user":null,"expires_at":5,"device_id":null,"token":"t"})", session(std::nullopt)},
    {" \r\n\t{ \"device_id\" : 9 ,\n\"token\":\"t\",\"expires_at\":5 } \n", session(9)},
    {R"([null,"t",5,null])", session(std::nullopt)},
    {R"([2,"t",5,[1,"D","u","r"]])", session(2, user_1)},
    {R"([2,"t",5,{"role":"r","username":"u","display_name":"D","id":1}])", session(2, user_1)},
    {R"([null,"t",5])", "invalid length 3, expected struct PersistedSession with 4 elements"},
    {R"([null,"t",5,null,1])", "invalid length 5, expected struct PersistedSession with 4 elements"},
    {R"(5)", "invalid type: integer `5`, expected struct PersistedSession"},
    {R"("x")", R"(invalid type: string "x", expected struct PersistedSession)"},
    {R"(null)", "invalid type: null, expected struct PersistedSession"},
    // required fields, reported in field order
    {R"({"expires_at":5})", "missing field `token`"},
    {R"({})", "missing field `token`"},
    {R"({"token":"t"})", "missing field `expires_at`"},
    {R"({"token":"t","expires_at":5,"token":"u"})", "duplicate field `token`"},
    {R"({"user":null,"token":"t","expires_at":5,"user":null})", "duplicate field `user`"},
    // field types
    {R"({"token":"t","expires_at":1.0})", "invalid type: floating point `1.0`, expected i64"},
    {R"({"token":"t","expires_at":"1"})", R"(invalid type: string "1", expected i64)"},
    {R"({"token":"t","expires_at":null})", "invalid type: null, expected i64"},
    {R"({"token":"t","expires_at":9223372036854775808})",
     "invalid value: integer `9223372036854775808`, expected i64"},
    {R"({"token":"t","expires_at":-9223372036854775809})",
     "invalid value: integer `-9223372036854775809`, expected i64"},
    {R"({"token":null,"expires_at":5})", "invalid type: null, expected a string"},
    {R"({"device_id":"1","token":"t","expires_at":5})", R"(invalid type: string "1", expected i64)"},
    {R"({"device_id":false,"token":"t","expires_at":5})", "invalid type: boolean `false`, expected i64"},
    // the nested user
    {R"({"token":"t","expires_at":5,"user":{"id":1,"display_name":"D","username":"u","role":"r",)"
     R"("extra":{"deep":[1,{"x":null}],"s":"}"}}})",
     session(std::nullopt, user_1)},
    {R"({"token":"t","expires_at":5,"user":{"id":1,"display_name":"D","username":"u","Role":"r"}})",
     "missing field `role`"},
    {R"({"token":"t","expires_at":5,"user":{"role":"r"}})", "missing field `id`"},
    {R"({"token":"t","expires_at":5,"user":{"id":1,"display_name":null,"username":"u","role":"r"}})",
     "invalid type: null, expected a string"},
    {R"({"token":"t","expires_at":5,"user":{"id":"1","display_name":"D","username":"u","role":"r"}})",
     R"(invalid type: string "1", expected i64)"},
    {R"({"token":"t","expires_at":5,"user":{"id":1,"id":2}})", "duplicate field `id`"},
    {R"({"token":"t","expires_at":5,"user":[1,"D","u"]})",
     "invalid length 3, expected struct UserDto with 4 elements"},
    {R"({"token":"t","expires_at":5,"user":[1,"D","u","r","x"]})",
     "invalid length 5, expected struct UserDto with 4 elements"},
    {R"({"token":"t","expires_at":5,"user":5})", "invalid type: integer `5`, expected struct UserDto"},
    // text
    {R"({"token":"t","expires_at":5} x)", "trailing characters"},
    {R"({"token":"t","expires_at":5}{})", "trailing characters"},
    {R"({"token":"t","expires_at":5,})", "trailing comma"},
    {R"({"token" "t"})", "expected `:`"},
    {R"({"token":"t" "expires_at":5})", "expected `,` or `}`"},
    {R"({token:"t"})", "key must be a string"},
    {R"({"token":"t")", "EOF while parsing an object"},
    {R"({"token":"t)", "EOF while parsing a string"},
    {"", "EOF while parsing a value"},
    {R"({"token":tru,"expires_at":5})", "expected value"},
    {R"({"token":"t","expires_at":05})", "expected `,` or `}`"},
    {R"({"token":"t","expires_at":-})", "invalid number"},
    {"{\"token\":\"a\tb\",\"expires_at\":5}", "control character (\\u0000-\\u001F) found while parsing a string"},
    {"{\"token\":\"\xC3\",\"expires_at\":5}", "invalid UTF-8 in string"},
    {"{\"token\":\"\xED\xA0\x80\",\"expires_at\":5}", "invalid UTF-8 in string"},
    {R"({"token":"\ud83d","expires_at":5})", "lone leading surrogate in hex escape"},
    {R"({"token":"\ude00","expires_at":5})", "lone trailing surrogate in hex escape"},
    {R"({"token":"\x","expires_at":5})", "invalid escape"},
};

// SCOPED_TRACE attaches the input text to every failing expectation, because the table has no case
// names.
TEST(PersistedSessionReader, ReadsBothFormsAndReportsTheFirstFailure) {
  for (const auto& [text, expected] : session_cases) {
    SCOPED_TRACE(text);
    auto read = persisted_session_from_text(text);
    if (const auto* want = std::get_if<PersistedSession>(&expected)) {
      ASSERT_TRUE(read.has_value()) << read.error().message;
      EXPECT_EQ(*read, *want);
    } else {
      ASSERT_FALSE(read.has_value());
      // Only the prefix is compared, so the exact position is checked separately in
      // FailuresNameLineAndColumn.
      EXPECT_TRUE(read.error().message.starts_with(std::get<std::string>(expected) + " at line "))
          << read.error().message;
    }
  }
}

TEST(PersistedSessionReader, FailuresNameLineAndColumn) {
  // Positions are 1-based. In '  "token": 5' the 5 sits at column 12: two blanks, seven characters
  // of key, the colon, a blank, then the 5.
  EXPECT_EQ(persisted_session_from_text("{\n  \"token\": 5\n}").error().message,
            "invalid type: integer `5`, expected a string at line 2 column 12");
  // Counting from the brace as column 1, the second "token" key opens at column 29, which is where
  // the duplicate is reported.
  EXPECT_EQ(persisted_session_from_text(R"({"token":"a","expires_at":1,"token":"b"})").error().message,
            "duplicate field `token` at line 1 column 29");
  EXPECT_EQ(persisted_session_from_text("{\"expires_at\":1\n}").error().message,
            "missing field `token` at line 2 column 1");
}

TEST(PersistedSessionReader, DecodesEscapesToUtf8) {
  auto read = persisted_session_from_text(R"({"token":"a\u00e9\ud83d\ude00\/\n\"","expires_at":5})");
  ASSERT_TRUE(read.has_value()) << read.error().message;
  EXPECT_EQ(read->token, "aé😀/\n\"");
}

TEST(PersistedSessionReader, RefusesNestingBeyondTheLimitInSkippedValues) {
  // 100 000 opening brackets under the unknown key x: the reader must stop with a recursion-limit
  // error instead of descending that deep.
  std::string deep = R"({"token":"t","expires_at":5,"x":)" + std::string(100'000, '[');
  auto read = persisted_session_from_text(deep);
  ASSERT_FALSE(read.has_value());
  EXPECT_TRUE(read.error().message.starts_with("recursion limit exceeded")) << read.error().message;
  // One hundred balanced levels stay within the limit, so skipping a nest that deep still
  // succeeds.
  std::string nested = R"({"token":"t","expires_at":5,"x":)" + std::string(100, '[') + std::string(100, ']') + "}";
  EXPECT_TRUE(persisted_session_from_text(nested).has_value());
}

TEST(UserDtoReaders, OptionalUserReadsNullAsNoneAndStopsAfterTheValue) {
  // One reader over three values shows that each call consumes exactly one value and leaves the
  // rest for the next call.
  JsonTextReader reader(R"( null [1,"D","u","r"] 5)");
  auto none = read_optional_user_dto_json(reader);
  ASSERT_TRUE(none.has_value());
  EXPECT_FALSE(none->has_value());
  auto user = read_user_dto_json(reader);
  ASSERT_TRUE(user.has_value()) << user.error().message;
  EXPECT_EQ(*user, user_1);
  // The third value, 5, is not a user in either form, so this read fails.
  EXPECT_FALSE(read_user_dto_json(reader).has_value());
}

struct ValueCase {
  const char* json;
  std::variant<UserDto, std::string> expected;
};

// These are the same checks as the session table, but made on a parsed Json value. Here messages
// carry no position, so they must match exactly.
const ValueCase value_cases[] = {
    {R"({"id":1,"display_name":"D","username":"u","role":"r","extra":[{}]})", user_1},
    {R"([1,"D","u","r"])", user_1},
    {R"({"id":1,"display_name":"D","username":"u","Role":"r"})", "missing field `role`"},
    {R"({"username":"u"})", "missing field `id`"},
    {R"([1,"D","u"])", "invalid length 3, expected struct UserDto with 4 elements"},
    {R"([1,"D","u","r","x"])", "invalid length 5, expected struct UserDto with 4 elements"},
    {R"({"id":1.0,"display_name":"D","username":"u","role":"r"})",
     "invalid type: floating point `1.0`, expected i64"},
    {R"({"id":"1","display_name":"D","username":"u","role":"r"})", R"(invalid type: string "1", expected i64)"},
    {R"({"id":9223372036854775808,"display_name":"D","username":"u","role":"r"})",
     "invalid value: integer `9223372036854775808`, expected i64"},
    {R"({"id":1,"display_name":null,"username":"u","role":"r"})", "invalid type: null, expected a string"},
    {R"(["1","D","u","r"])", R"(invalid type: string "1", expected i64)"},
    {R"(5)", "invalid type: integer `5`, expected struct UserDto"},
    {R"(null)", "invalid type: null, expected struct UserDto"},
    {R"("user")", R"(invalid type: string "user", expected struct UserDto)"},
};

TEST(UserDtoFromValue, ReadsBothFormsAndReportsTheFirstFailure) {
  for (const auto& [json, expected] : value_cases) {
    SCOPED_TRACE(json);
    // Json::parse runs first, so every input here must be valid JSON; only the mapping to UserDto
    // is under test.
    auto read = user_dto_from_value(Json::parse(json));
    if (const auto* want = std::get_if<UserDto>(&expected)) {
      ASSERT_TRUE(read.has_value()) << read.error().message;
      EXPECT_EQ(*read, *want);
    } else {
      ASSERT_FALSE(read.has_value());
      // Exact equality: unlike the text reader, no " at line" suffix is expected.
      EXPECT_EQ(read.error().message, std::get<std::string>(expected));
    }
  }
}

}  // namespace
}  // namespace bv
