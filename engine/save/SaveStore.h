#pragma once
// The save-file store: records saved under a key in files at paths relative to one root folder.
// Writes are atomic (temporary file, flush, fsync, rename, fsync of the folder), so a crash at any point
// leaves either the old file or the new one, never half of either. Paths that would leave the root
// ("..", absolute paths, links that lead out) are refused; only regular files of a bounded size are read,
// and a temporary file is always created new under a name of its own, so a link planted in its place is
// never written through and no writer can rename another's bytes into place. A running game holds its
// root with an advisory lock; a store that found the root held by another process writes nothing.
#include "engine/data/Fields.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class SaveStore {
public:
    explicit SaveStore(std::filesystem::path root);
    ~SaveStore();
    SaveStore(const SaveStore&) = delete;
    SaveStore& operator=(const SaveStore&) = delete;

    // The lock file in the root that a running game holds.
    static constexpr const char* LockFileName = ".lock";
    enum class RootLock { NotTried, Held, InUse, Unavailable };
    // Takes the root's advisory lock (creating the root), held until the store is destroyed. InUse: another
    // process holds it, and from then on every write of this store is refused. Unavailable: the lock file
    // could not be made (a read-only folder); writes are tried as usual.
    RootLock LockRoot();
    RootLock LockState() const { return lock_; }
    // A further store of a game on the root its main store locked: it writes only as that store may. (The
    // lock is the main store's; one process taking it twice would find it busy even when it holds it.)
    void FollowLock(RootLock mainStore) {
        if (mainStore == RootLock::InUse) lock_ = RootLock::InUse;
    }

    // The root of the running game: the --save-root option, else $XDG_DATA_HOME/<gameFolder>, else
    // ~/.local/share/<gameFolder>.
    static std::filesystem::path DefaultRoot(const std::string& gameFolder);

    const std::filesystem::path& Root() const { return root_; }
    // The root as a full path.
    std::string RootPath() const;

    bool FileExists(const std::string& relative) const;
    bool FolderExists(const std::string& relative) const;
    // Anything at all is at the path (a file, a folder, a link, a FIFO), without following links.
    bool Occupied(const std::string& relative) const;

    // Unreadable: the content is damaged (or not a regular file); Failed: the file is there but reading
    // it failed just now (an I/O error), which says nothing about its content.
    enum class LoadStatus { Ok, Missing, Unreadable, NoKey, BadRecord, Failed };
    struct Loaded {
        LoadStatus status = LoadStatus::Missing;
        Json value;
        std::string error;  // names the file (and the field for a bad record)
        bool Ok() const { return status == LoadStatus::Ok; }
    };

    // A file holds one record under its key; saving replaces the file as a whole.
    bool SaveJson(const std::string& relative, const std::string& key, Json value);
    Loaded LoadJson(const std::string& relative, const std::string& key) const;

    // Refused (false, the old file kept) when the record holds a value that cannot be stored, such as a
    // non-finite number. Fields the store read from this file but the record does not declare are kept.
    template <Reflectable T>
    bool Save(const std::string& relative, const std::string& key, const T& record) {
        FieldContext ctx;
        ctx.file = (root_ / relative).generic_string();
        ctx.stack.push_back(key);
        Json value = WriteRecord(record, ctx);
        if (!ctx.Ok()) return Fail(ctx.ErrorText());
        KeepUnknownFields(relative, value);
        return SaveJson(relative, key, std::move(value));
    }
    // Reads into a fresh record and hands it over only when everything read cleanly. Fields the record
    // does not declare are logged once per file and remembered for the next save.
    template <Reflectable T>
    Loaded Load(const std::string& relative, const std::string& key, T& out) const {
        Loaded loaded = LoadJson(relative, key);
        if (!loaded.Ok()) return loaded;
        if (!loaded.value.is_object()) {
            loaded.status = LoadStatus::BadRecord;
            loaded.error = (root_ / relative).string() + ": record '" + key + "' is not a record";
            return loaded;
        }
        T record;
        FieldContext ctx;
        ctx.file = (root_ / relative).generic_string();
        ctx.stack.push_back(key);
        Json unknown = Json::object();
        ctx.keepUnknown = &unknown;
        if (!ReadRecord(loaded.value, record, ctx)) {
            loaded.status = LoadStatus::BadRecord;
            loaded.error = ctx.ErrorText();
            return loaded;
        }
        RememberUnknownFields(relative, key, unknown, ctx.warnings);
        out = std::move(record);
        return loaded;
    }

    // Largest file the store reads; larger ones are refused and left in place.
    static constexpr size_t kMaxFileBytes = 16u << 20;

    // Deletes a folder with everything in it; the root itself is never deleted.
    bool DeleteFolder(const std::string& relative);
    // Deletes one file (a link itself, never what it leads to); a missing file is no failure.
    bool RemoveFile(const std::string& relative);
    // Names of the sub-folders, sorted by name.
    std::vector<std::string> ListFolders(const std::string& relative) const;
    // Bytes of every file in a folder and its sub-folders; none when the folder is missing.
    std::optional<uint64_t> FolderSize(const std::string& relative) const;
    // Moves a damaged file out of the way (to "<name>.damaged-<time>") so it is kept but no longer read.
    std::optional<std::filesystem::path> SetAside(const std::string& relative);

    // The full path of a relative one, or none when it would leave the root.
    std::optional<std::filesystem::path> Resolve(const std::string& relative) const;

    const std::string& LastError() const { return lastError_; }

private:
    bool Fail(std::string message) const;
    bool RefusedForLock(const std::string& what) const;
    void RemoveStaleTemporaries(const std::filesystem::path& file) const;
    void RememberUnknownFields(const std::string& relative, const std::string& key, Json& unknown,
                               const std::vector<std::string>& warnings) const;
    void KeepUnknownFields(const std::string& relative, Json& value) const;

    std::filesystem::path root_;
    RootLock lock_ = RootLock::NotTried;
    int lockFd_ = -1;
    mutable std::string lastError_;
    mutable std::map<std::string, Json> unknown_;  // per file: fields read but not declared
    mutable std::set<std::string> warned_;         // files whose unknown fields were logged
};

// Writes bytes to a file atomically (see above); false with a message on failure. The temporary is
// "<name>.tmp-<unique>" beside the file.
bool WriteFileAtomically(const std::filesystem::path& path, const std::string& bytes, std::string& error);

}  // namespace engine
