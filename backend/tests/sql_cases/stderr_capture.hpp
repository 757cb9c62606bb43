/*
 * While an instance lives, descriptor 2 points at a new temporary file. The original descriptor is
 * kept in saved_ and restored by stop, which text calls, so reading ends the capture. The file
 * stays readable until the destructor closes and unlinks it.
 */
#pragma once
// Captures what this process writes to file descriptor 2 while it lives.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace vantrel::testing_support {

class StderrCapture {
public:
    StderrCapture() {
        // Flushing first keeps output buffered before the capture out of the file.
        std::fflush(stderr);
        char path[] = "/tmp/vantrel-stderr-XXXXXX";
        file_ = ::mkstemp(path);
        path_ = path;
        saved_ = ::dup(STDERR_FILENO);
        ::dup2(file_, STDERR_FILENO);
    }
    ~StderrCapture() {
        stop();
        ::close(file_);
        ::unlink(path_.c_str());
    }
    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;

    // Restores standard error and answers everything written meanwhile.
    std::string text() {
        stop();
        std::ifstream in(path_, std::ios::binary);
        std::stringstream buffer;
        buffer << in.rdbuf();
        return buffer.str();
    }
    std::vector<std::string> lines() {
        std::vector<std::string> result;
        std::string all = text();
        std::size_t start = 0;
        // A final newline adds no empty entry, and trailing text without a newline is still kept
        // as a last line.
        for (std::size_t end; (end = all.find('\n', start)) != std::string::npos; start = end + 1) {
            result.push_back(all.substr(start, end - start));
        }
        if (start < all.size()) result.push_back(all.substr(start));
        return result;
    }

private:
    void stop() {
        // saved_ becomes -1 after restoring, so later calls from text or the destructor do
        // nothing.
        if (saved_ < 0) return;
        std::fflush(stderr);
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
        saved_ = -1;
    }
    int file_ = -1;
    int saved_ = -1;
    std::string path_;
};

}  // namespace vantrel::testing_support
