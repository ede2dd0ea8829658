#pragma once
// The engine's exceptions: each carries one wide message. Thrown by value,
// caught by reference; a handler for Error also catches its kinds.

#include <string>
#include <utility>

namespace Kestrix {

class Error {
public:
    Error() : message_(L"Unknown error") {}
    explicit Error(std::wstring message) : message_(std::move(message)) {}

    const std::wstring& GetMessage() const { return message_; }

private:
    std::wstring message_;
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
