#pragma once
// The record of the scratch files a run of the IDE makes: the temporary files of its atomic writes beside the
// user's files, the parser's snapshots "<file>~", its hand-off socket and private runtime folder. Each is noted
// in the run's own list in the per-user state folder before it is made, and struck off once it is gone. A run
// that ends normally drops its list; the next start removes what the lists of ended runs (killed, crashed)
// still name, and never a file that no list names. A run counts as ended when nobody holds the lock on its
// list: the system gives a process's locks up when it ends, however it ends.
//
// A file that holds an editor's text (a snapshot, an untitled editor's own file, a copy kept at an end that nobody
// could answer) is noted as kept text: the next start hands it over to be offered instead of removing it, and a run
// whose list still names kept text leaves its list at its end, for the next start. Each write of such a file notes
// which file it made (device, inode, size, modification and change time, and the hash of its bytes where the writer
// knows them): a file of that name that is not the very one (a backup put where a snapshot was, a file rewritten in
// place with its old size and time put back, a list written by hand) is not the IDE's, and is neither handed over nor
// removed.
//
// Kept text that an end puts where the state folder's list cannot name it is noted in a list beside it too (see
// AlsoNoteIn), which the next start reads with the state folder's.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "FileStamp.h"

class TPrivateFolder;

// $XDG_STATE_HOME/quarvel, else ~/.local/state/quarvel; "" when no home is known.
std::string StateFolder();

class TRunRecord {
public:
    // Starts this process's list in stateFolder/runs (made when missing) and holds its lock until End. False
    // when no list can be made: nothing is recorded then.
    static bool Begin(const std::string& stateFolder);
    // Drops the list; what it still names stays (a normal end has removed its files on its way).
    static void End();
    static bool Recording();

    // A file about to be made; a folder about to be made (removed at the next start only when empty).
    static void Made(const std::string& path);
    static void MadeFolder(const std::string& path);
    // The file or folder is gone (removed, renamed over its target, or never made after all).
    static void Gone(const std::string& path);

    struct TKept {
        std::string Path;      // the file that holds the text
        std::string Of;        // the file whose text it is
        bool Untitled = false; // Of is an untitled editor's own file
        // As the last write noted them: the file it made, and what the writer said of the text (opaque here).
        TFileStamp Identity{};
        std::string Details{};
        // The file the write before the last made: a write is noted before its file takes the name, so a run that
        // ended between the two left that one.
        TFileStamp Replaced{};
        // The hashes of those files' bytes, where the writes noted them.
        std::optional<uint64_t> Hash{}, ReplacedHash{};
        bool operator==(const TKept&) const = default;
        // Path still names the file the IDE made: this user's regular file, not a link, whose device, inode, size,
        // modification and change time are the noted ones (of the last write or the one before). A change time of its
        // own (which a rewrite in place, a new mode or a new link gives) leaves it the IDE's only while its bytes give
        // the noted hash.
        bool StillTheIdesOwn() const;
    };
    // A file about to be made, or one of this run's, that holds an editor's text.
    static void Kept(const TKept& kept);
    // The kept file at path was written: notes the file it is now, with the writer's details (text without a NUL
    // that does not begin with '+' or '-') and the hash of its bytes when the writer knows it. Only for a path this
    // run's list names as kept text.
    static void KeptWritten(const std::string& path, const std::string& details,
                            std::optional<uint64_t> hash = std::nullopt);
    // The same, told the descriptor of the new file that is about to take the name (WriteFileAtomic's beforeReplace),
    // and the hash of its bytes (read from it when not given), as the rename gives the file a change time of its own.
    static void KeptWriting(const std::string& path, int fd, const std::string& details,
                            std::optional<uint64_t> hash = std::nullopt);
    // Whether the run's lists name the path as kept text.
    static bool NamesKept(const std::string& path);
    // This run's name among the runs (its list's), "" while nothing is recorded.
    static std::string Id();

    // From now on every note goes to a further list too, in the private folder's "runs" (made when missing), which the
    // next start reads when it is told the folder: for kept text that an end puts where the state folder's list cannot
    // name it (a state folder that is full, cannot be made or is not known). The kept text noted so far is noted there
    // first. True when the folder has such a list of this run's; false when none can be made there.
    static bool AlsoNoteIn(const TPrivateFolder& folder);

    // Removes what the lists of ended runs still name (files and sockets of this user, empty folders), then the
    // lists. The lists of running instances, this one's included, are left alone. Returns how many were removed.
    // Kept text is not removed: what still stands of it, the very file that was noted, goes into kept with the details
    // the write that made it noted, in the order it was noted, and into this run's list, so that nothing of it is lost
    // should this run end before it is dealt with; a kept file that is not the noted one is left alone. Without a list
    // of this run's own (or one that took the hand-over's notes), an ended list that names kept text stays for a later
    // start. spareFolders: further folders whose "runs" lists count too (see AlsoNoteIn), each only while it is a
    // private folder of this user's.
    static int RemoveLeftovers(const std::string& stateFolder, std::vector<TKept>* kept = nullptr,
                               const std::vector<std::string>& spareFolders = {});
    // Removes from the "runs" folder of each private folder of this user's (as spareFolders above) the lists of ended
    // runs that name no kept text that still stands, with what they name as RemoveLeftovers removes it, and then the
    // "runs" folder when it is empty: for a folder of kept text whose copies are gone while no start took its lists
    // over (a start without a list of its own). The state folder's lists are read for what running instances name.
    static void RemoveSpentLists(const std::string& stateFolder, const std::vector<std::string>& folders);
};
