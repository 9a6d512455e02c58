#include "TokenSplitter.h"

#include <sstream>

TokenSplitter::TokenSplitter(const std::string& text, const std::string& delimiters)
    : text_(text), delimiters_(delimiters) {}

void TokenSplitter::setText(const std::string& text, const std::string& delimiters) {
    text_ = text;
    delimiters_ = delimiters;
    cursor_ = 0;
}

std::string TokenSplitter::nextToken() {
    if (text_.empty()) {
        return std::string();
    }
    token_.clear();
    // The delimiter that ended the previous token is skipped here, so runs of delimiters
    // never produce empty tokens.
    while (cursor_ < text_.size() && !delimiters_.empty() && isDelimiter(text_[cursor_])) {
        ++cursor_;
    }
    while (cursor_ < text_.size() && (delimiters_.empty() || !isDelimiter(text_[cursor_]))) {
        token_ += text_[cursor_];
        ++cursor_;
    }
    return token_;
}

bool TokenSplitter::isDelimiter(char c) const {
    return delimiters_.find(c) != std::string::npos;
}

void parseKeyValue(const std::string& word, std::string& key, short& value) {
    TokenSplitter parts(word, "=");
    key = parts.nextToken();
    // The stream leaves value untouched when the text is empty and stores 0 when no digits
    // follow, so start from 0; on overflow it stores the clamped limit (and sets failbit, which
    // nobody needs to look at).
    value = 0;
    std::istringstream stream(parts.nextToken());
    stream >> value;
}
