/*
 * Checks how a TokenSplitter cuts text at a set of delimiter bytes, and how parseKeyValue turns a
 * word such as id=65 into a key and a short. Tables drive the bulk of it: a row holds the input,
 * the expected result and a name for the test. The splitter keeps its place between nextToken
 * calls and answers with an empty string once used up, so the tests drain it through allTokens and
 * restart it with setText.
 */
#include "TokenSplitter.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

// Works on the caller's splitter, so the used-up state can be tested afterwards. The first empty
// token ends the loop: an empty token between two neighbouring delimiters would cut the list short
// and fail the comparison.
std::vector<std::string> allTokens(TokenSplitter& splitter) {
    std::vector<std::string> tokens;
    for (std::string token = splitter.nextToken(); !token.empty(); token = splitter.nextToken()) {
        tokens.push_back(token);
    }
    return tokens;
}

// The text is a std::string because it carries its length, which the row with an embedded NUL
// needs.
struct SplitCase {
    const char* name;
    std::string text;
    std::string delimiters;
    std::vector<std::string> tokens;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name instead of the
// struct's bytes.
void PrintTo(const SplitCase& c, std::ostream* os) {
    *os << c.name;
}

class TokenSplitterSplits : public ::testing::TestWithParam<SplitCase> {};

TEST_P(TokenSplitterSplits, GivesTheTokensThenEmpty) {
    const SplitCase& c = GetParam();
    TokenSplitter splitter(c.text, c.delimiters);
    EXPECT_EQ(allTokens(splitter), c.tokens);
    // Used up stays used up.
    EXPECT_EQ(splitter.nextToken(), "");
    EXPECT_EQ(splitter.nextToken(), "");
}

const SplitCase splitCases[] = {
    {"EmptyText", "", defaultDelimiters, {}},
    {"OnlyDelimiters", " \t\r\n ", defaultDelimiters, {}},
    {"RunsOfDelimitersGiveNoEmptyTokens", "  a  b\t\tc ", defaultDelimiters, {"a", "b", "c"}},
    {"EveryDefaultDelimiterSeparates",
     "a b\tc\vd\ne\rf\fg",
     defaultDelimiters,
     {"a", "b", "c", "d", "e", "f", "g"}},
    {"OtherBytesAreNotDelimiters", "a,b=c\"d", defaultDelimiters, {"a,b=c\"d"}},
    {"EmptySetGivesTheWholeText", "  a b \n", "", {"  a b \n"}},
    {"EqualsSet", "==k==v=", "=", {"k", "v"}},
    {"LineFeedSetKeepsSpaces", "\n\nab c\r\n\nd\n", "\n", {"ab c\r", "d"}},
    {"SeveralDelimiters", "a;b,c;;d", ",;", {"a", "b", "c", "d"}},
    {"EmbeddedNulIsAnOrdinaryByte",
     std::string("a\0b c", 5),
     defaultDelimiters,
     {std::string("a\0b", 3), "c"}},
};

INSTANTIATE_TEST_SUITE_P(Cases, TokenSplitterSplits, ::testing::ValuesIn(splitCases),
                         [](const ::testing::TestParamInfo<SplitCase>& info) {
                             // GoogleTest accepts letters, digits and underscores in these names
                             // and needs them unique within the suite.
                             return std::string(info.param.name);
                         });

TEST(TokenSplitter, DefaultDelimitersInOrder) {
    EXPECT_EQ(std::string(defaultDelimiters), std::string(" \t\v\n\r\f"));
    // Six delimiters and the terminating NUL make 7; the size also shows that this is an array,
    // not a pointer.
    EXPECT_EQ(sizeof(defaultDelimiters), 7u);
}

TEST(TokenSplitter, DefaultsToEmptyTextAndDefaultDelimiters) {
    TokenSplitter splitter;
    EXPECT_EQ(splitter.nextToken(), "");
    splitter.setText("x\fy");
    EXPECT_EQ(allTokens(splitter), (std::vector<std::string>{"x", "y"}));
}

TEST(TokenSplitter, SetTextRestartsWithNewTextAndDelimiters) {
    TokenSplitter splitter("a b c");
    // Leaves "b c" unread, so the next setText must drop the rest of the old text.
    EXPECT_EQ(splitter.nextToken(), "a");
    splitter.setText("p,q r", ",");
    EXPECT_EQ(allTokens(splitter), (std::vector<std::string>{"p", "q r"}));
    // Without a delimiter argument the default set comes back.
    splitter.setText("p,q r");
    EXPECT_EQ(allTokens(splitter), (std::vector<std::string>{"p,q", "r"}));
}

TEST(TokenSplitter, SetTextToTheSameTextStartsAgain) {
    TokenSplitter splitter("one two");
    EXPECT_EQ(allTokens(splitter).size(), 2u);
    splitter.setText("one two");
    EXPECT_EQ(splitter.nextToken(), "one");
}

TEST(TokenSplitter, KeepsItsOwnCopies) {
    std::string text = "left right";
    std::string delimiters = " ";
    TokenSplitter splitter(text, delimiters);
    // A splitter that referred to these strings would now cut "changed" at g and give "chan" and
    // "ed".
    text = "changed";
    delimiters = "g";
    EXPECT_EQ(allTokens(splitter), (std::vector<std::string>{"left", "right"}));
}

struct KeyValueCase {
    const char* name;
    const char* word;
    const char* key;
    short value;
};

void PrintTo(const KeyValueCase& c, std::ostream* os) {
    *os << c.name;
}

class ParseKeyValue : public ::testing::TestWithParam<KeyValueCase> {};

TEST_P(ParseKeyValue, SplitsAndReads) {
    const KeyValueCase& c = GetParam();
    std::string key = "stale";
    short value = 77; // must be overwritten in every case
    parseKeyValue(c.word, key, value);
    EXPECT_EQ(key, c.key);
    EXPECT_EQ(value, c.value);
}

// The number ends at the first character that cannot continue it, so 0x10 reads as 0. In "=5" the
// leading sign is skipped and 5 becomes the key, leaving no value. Out-of-range numbers clamp:
// 32768 gives 32767, where a plain narrowing would typically wrap to -32768.
const KeyValueCase keyValueCases[] = {
    {"Plain", "id=65", "id", 65},
    {"Negative", "xoffset=-1", "xoffset", -1},
    {"PlusSign", "x=+12", "x", 12},
    {"StopsAtQuote", "count=191\"", "count", 191},
    {"StopsAtLetter", "x=12ab", "x", 12},
    {"SecondEqualsEndsValue", "key=1=2", "key", 1},
    {"LeadingEqualsSkipped", "=5", "5", 0},
    {"DoubledEquals", "k==7", "k", 7},
    {"NoEqualsSign", "novalue", "novalue", 0},
    {"EmptyValue", "k=", "k", 0},
    {"NoDigits", "k=abc", "k", 0},
    {"SignOnly", "k=-", "k", 0},
    {"HexIsNotRead", "k=0x10", "k", 0},
    {"Largest", "k=32767", "k", 32767},
    {"Smallest", "k=-32768", "k", -32768},
    {"AboveRangeClamps", "k=32768", "k", 32767},
    {"BelowRangeClamps", "k=-40000", "k", -32768},
    {"BeyondLongClamps", "k=99999999999999999999999", "k", 32767},
    {"QuotedString", "face=\"Courier", "face", 0},
};

INSTANTIATE_TEST_SUITE_P(Cases, ParseKeyValue, ::testing::ValuesIn(keyValueCases),
                         [](const ::testing::TestParamInfo<KeyValueCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
