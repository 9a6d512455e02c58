#pragma once

#include <string>

// Space, horizontal tab, vertical tab, line feed, carriage return, form feed.
extern const std::string defaultDelimiters;

// Splits a text into tokens at any byte of a delimiter set. Repeated delimiters never give empty
// tokens; an empty result means the text is used up. With an empty delimiter set the first token
// is the whole remaining text.
class TokenSplitter {
public:
    explicit TokenSplitter(const std::string& text = std::string(),
                           const std::string& delimiters = defaultDelimiters);

    void setText(const std::string& text, const std::string& delimiters = defaultDelimiters);
    std::string nextToken();

private:
    bool isDelimiter(char c) const;

    std::string text_;
    std::string token_;
    std::string delimiters_;
    std::size_t cursor_ = 0;
};

// Splits key=value; the value is read as a signed 16-bit decimal number.
void parseKeyValue(const std::string& word, std::string& key, short& value);
