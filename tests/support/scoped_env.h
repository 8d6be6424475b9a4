// An environment variable set (or unset) for as long as the object lives,
// then given back its old value: HOME, the XDG base directories, HEXPOP_RES.
#pragma once

#include <cstdlib>   // Required for: getenv, setenv, unsetenv
#include <optional>  // Required for: std::optional (unset)
#include <string>    // Required for: std::string

namespace testsupport {

class ScopedEnv {
public:
    ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {  // nullopt: unset
        if (const char* old = std::getenv(name)) old_ = old;
        value ? ::setenv(name, value->c_str(), 1) : ::unsetenv(name);
    }
    ~ScopedEnv() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

}  // namespace testsupport
