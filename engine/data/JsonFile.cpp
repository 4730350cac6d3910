/*
 * Reads a regular file into memory under a byte limit, measures how deeply JSON text nests without
 * parsing it, and tests whether one path lies under another. The three functions share no state
 * and need no order of calls. Trouble comes back in the return value: a status with a message, a
 * depth above the limit, or false.
 */
#include "engine/data/JsonFile.h"

#include "engine/data/IoFaults.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <iterator>
#include <cstring>

namespace engine {

namespace fs = std::filesystem;

FileRead ReadRegularFile(const fs::path& path, size_t maxBytes, bool followLinks) {
    FileRead out;
    int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | (followLinks ? 0 : O_NOFOLLOW);
    int fd = IoFaults::Fire(IoStep::Open, path.string()) ? -1 : ::open(path.c_str(), flags);
    if (fd < 0) {
        // Missing is the default status, so only the message needs setting here.
        if (errno == ENOENT) {
            out.error = "no such file";
        } else if (errno == ELOOP) {
            out.status = FileReadStatus::NotRegular;
            out.error = "is a link, not a file";
        } else {
            out.status = FileReadStatus::Failed;
            out.error = std::strerror(errno);
        }
        return out;
    }
    struct stat st {};
    if (IoFaults::Fire(IoStep::Stat, path.string()) || ::fstat(fd, &st) != 0) {
        out.status = FileReadStatus::Failed;
        out.error = std::strerror(errno);
    } else if (!S_ISREG(st.st_mode)) {
        out.status = FileReadStatus::NotRegular;
        out.error = S_ISDIR(st.st_mode) ? "is a folder, not a file" : "is not a regular file";
    } else if (static_cast<uint64_t>(st.st_size) > maxBytes) {
        out.status = FileReadStatus::TooLarge;
        out.error = "is larger than " + std::to_string(maxBytes) + " bytes";
    }
    // Missing doubles as "no verdict yet": a status still at its default means that all the checks
    // above passed.
    if (out.status != FileReadStatus::Missing) {
        ::close(fd);
        return out;
    }
    // The size may change under us: never read past the limit, whatever fstat said.
    out.bytes.resize(static_cast<size_t>(st.st_size));
    size_t have = 0;
    for (;;) {
        // A full buffer grows by at most 4096 bytes and stops one byte over the limit; that extra
        // byte tells a file of exactly the limit from a longer one. With a limit of 10, a 10-byte
        // file fills 10, grows to 11 and then meets the end, while an 11th byte ends the loop as
        // TooLarge.
        if (have == out.bytes.size()) {
            if (out.bytes.size() > maxBytes) break;
            out.bytes.resize(std::min(maxBytes + 1, out.bytes.size() + 4096));
        }
        ssize_t n = IoFaults::Fire(IoStep::Read, path.string()) ? -1
                                                                 : ::read(fd, out.bytes.data() + have, out.bytes.size() - have);
        if (n < 0) {
            if (errno == EINTR) continue;
            out.status = FileReadStatus::Failed;
            out.error = std::strerror(errno);
            break;
        }
        if (n == 0) break;
        have += static_cast<size_t>(n);
    }
    ::close(fd);
    // Partial data is dropped, so bytes holds content only when the status is Ok.
    if (out.status == FileReadStatus::Failed) {
        out.bytes.clear();
        return out;
    }
    if (have > maxBytes) {
        out.bytes.clear();
        out.status = FileReadStatus::TooLarge;
        out.error = "is larger than " + std::to_string(maxBytes) + " bytes";
        return out;
    }
    out.bytes.resize(have);
    out.status = FileReadStatus::Ok;
    return out;
}

int JsonDepth(std::string_view text, int limit) {
    // Brackets inside strings don't count, and a stray closer cannot take the depth below zero:
    // [{"a":"]"}] gives 2.
    int depth = 0, deepest = 0;
    bool inString = false, escaped = false;
    for (char c : text) {
        if (inString) {
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
            continue;
        }
        switch (c) {
            case '"': inString = true; break;
            case '[':
            case '{':
                if (++depth > deepest) {
                    deepest = depth;
                    if (deepest > limit) return deepest;
                }
                break;
            case ']':
            case '}':
                if (depth > 0) --depth;
                break;
            default: break;
        }
    }
    return deepest;
}

bool IsInside(const fs::path& root, const fs::path& path) {
    // Whole path elements are compared, so /a/bc is not inside /a/b, while /a/b itself is. A path
    // that cannot be resolved counts as outside.
    std::error_code ec;
    fs::path r = fs::weakly_canonical(fs::absolute(root, ec), ec);
    if (ec) return false;
    fs::path p = fs::weakly_canonical(fs::absolute(path, ec), ec);
    if (ec) return false;
    auto [ri, pi] = std::mismatch(r.begin(), r.end(), p.begin(), p.end());
    // A trailing empty element (root written with a final slash) matches anything.
    return ri == r.end() || (std::next(ri) == r.end() && ri->empty());
}

}  // namespace engine
