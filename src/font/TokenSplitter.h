#pragma once

#include <string>

// Space, horizontal tab, vertical tab, line feed, carriage return, form feed, in that order.
// A constant array rather than a std::string so that it is ready during static initialisation
// too (a splitter built by another global's constructor must not see an empty set).
constexpr char defaultDelimiters[] = " \t\v\n\r\f";

// Splits a text into tokens at any byte of a delimiter set. Repeated delimiters never give empty
// tokens; an empty result means the text is used up. With an empty delimiter set the first token
// is the whole remaining text. Text and delimiters are copied, so the arguments may go away.
class TokenSplitter {
public:
    explicit TokenSplitter(const std::string& text = std::string(),
                           const std::string& delimiters = defaultDelimiters);

    // Replaces text and delimiters and starts again from the beginning.
    void setText(const std::string& text, const std::string& delimiters = defaultDelimiters);
    std::string nextToken();

private:
    bool isDelimiter(char c) const;

    std::string text_;
    std::string token_;
    std::string delimiters_;
    std::size_t cursor_ = 0;
};

// Splits key=value at '=' (leading '=' are skipped, the value ends at the next '='). The value is
// read as a signed 16-bit decimal number by stream extraction: optional sign, digits, stopping at
// the first byte that cannot continue the number. A value without leading digits (or a word with
// no value at all) reads as 0; a number outside -32768..32767 is clamped to the nearer limit.
void parseKeyValue(const std::string& word, std::string& key, short& value);
