/*
 * Resolves the running executable through /proc, builds an argument array for the program beside
 * it and execs that, so the code after the exec call runs only when it failed.
 */
#include "app/window_exec.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <system_error>

#include "engine/clean_text.hpp"

namespace app {

int execWindowExecutable(const std::vector<std::string>& args) {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) {
        std::cerr << "lanesmash: cannot find the window executable: /proc/self/exe: " << ec.message() << "\n";
        return 1;
    }
    const std::string window = (self.parent_path() / "lanesmash-window").string();
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(window.c_str()));
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    // execv finds the end of the arguments by this null pointer.
    argv.push_back(nullptr);
    ::execv(window.c_str(), argv.data());
    // Saved at once, since the library calls below may change errno.
    const int error = errno;
    if (error == ENOENT)
        std::cerr << "lanesmash: this build has no window backend (" << ls::cleanText(window)
                  << " is missing); try 'lanesmash sim'\n";
    else
        std::cerr << "lanesmash: " << ls::cleanText(window) << ": " << std::strerror(error) << "\n";
    return 1;
}

}  // namespace app
