#pragma once
// The particle kit's one exception: a narrow text naming what went wrong.
// Every failure of reading an effect file reaches the caller as this.

#include <stdexcept>
#include <string>

namespace PyroParticles {

class CPyroException : public std::runtime_error {
public:
    explicit CPyroException(const std::string& text) : std::runtime_error(text) {}
};

}  // namespace PyroParticles
