#pragma once
// The engine's exceptions: each carries one wide message. Thrown by value,
// caught by reference; a handler for Error also catches its kinds, and one for
// std::exception catches them all, so code behind a C library's callback
// (libpng, libjpeg, Lua) needs a single catch.

#include "engine/core/StringUtils.h"

#include <exception>
#include <string>
#include <utility>

namespace Kestrix {

class Error : public std::exception {
public:
    Error() : Error(L"Unknown error") {}
    explicit Error(std::wstring message) : message_(std::move(message)), utf8_(ToUtf8(message_)) {}

    const std::wstring& GetMessage() const { return message_; }
    // The message in UTF-8; lives as long as the exception.
    const char* what() const noexcept override { return utf8_.c_str(); }

private:
    std::wstring message_;
    std::string utf8_;
};

// Thrown by file and format readers.
class FileError : public Error {
public:
    using Error::Error;
};

// Thrown only by MessageManager::Abort.
class FatalError : public Error {
public:
    using Error::Error;
};

}  // namespace Kestrix
