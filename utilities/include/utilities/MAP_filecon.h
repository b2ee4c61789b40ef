#pragma once
// MAP_filecon: the editor's small file, folder, registry, settings-store, help,
// shell and window services. An instance keeps no state that one call leaves
// for the next; callers make one when they need it.
//
// Paths use "/" and keep their case: the recent-file list stores and compares
// them as given.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/handles.h"
#include "platform/system.h"

namespace platform::registry {
class Key;
}

namespace utilities {

using Flag = int16_t;  // -1 true, 0 false
constexpr Flag kTrue = -1;
constexpr Flag kFalse = 0;

// The recent-document list. names[1..count] are the paths, oldest first;
// names[0] is never used and holds the empty text, so with count 0 names holds
// that single element.
struct RecentList {
    int32_t count = 0;
    std::vector<std::string> names{std::string()};
};

// The attribute flags of one path.
struct FileAttrInfo {
    Flag ReadOnly = kFalse;
    Flag Hidden = kFalse;
    Flag Archive = kFalse;
    Flag System = kFalse;
    Flag IsFile = kFalse;
    Flag IsFolder = kFalse;
};

class MAP_filecon {
public:
    // Most paths the recent-file list holds.
    static constexpr int32_t kRecentMax = 4;

    // NewN, or NewN followed by 1, 2, 3 ... : the first that equals no element
    // of Arr (exact comparison). The empty text when NewN is empty.
    std::string GetNewName(const std::string& NewN, const std::vector<std::string>& Arr);
    // 1 when a file or folder matches Fstr (wildcards "*" and "?" in its last
    // part, matched without regard to case), 0 when none does, 2 when the
    // test itself fails.
    int32_t FILExit(std::string Fstr);
    Flag DELETE_file(std::string filename);
    // The folder of the running program followed by "/" ("/" alone for the root).
    std::string App_path();
    // The system folder, without a trailing "/". Throws platform::Error when
    // it cannot be found or made: a failure never passes for a folder.
    std::string getSYSpath();
    // Registers the file type EXTname (without its dot) in the classes root.
    Flag setMINEFILEtype(const std::string& EXTname, const std::string& OPENname,
                         const std::string& icoFILENAME);
    // Adds fileN, as given, to the recent-file list of APPn/SECTIONn/KEYn.
    Flag SAVE_RECENT_file(const std::string& APPn, const std::string& SECTIONn, const std::string& KEYn,
                          const std::string& fileN);
    // The recent-file list. A damaged count reads as the valid part of the list.
    // A registry that cannot be read throws platform::Error.
    RecentList GET_RECENT_files(const std::string& APPn, const std::string& SECTIONn, const std::string& KEYn);
    // Enables (Mi non-zero) or disables mouse and keyboard input to a window.
    Flag setENABLEmouse(platform::Handle mHdc, int32_t Mi);
    // Opens the help file with the desktop's opener.
    Flag SHOWhlp(const std::string& HLPfile, platform::Handle Mhwnd);
    // Keeps the window above all others not kept on top, and shows it.
    Flag setFIRSTwinpos(platform::Handle Mhwnd);
    // The total physical memory in bytes (held to the 32-bit range); 0 on a failure.
    int32_t sysAVAILPHYS();
    // The part of Fn after its last "/".
    std::string GetFileShortN(const std::string& Fn);
    // Hands Sip (a web address or a document path) to the desktop's opener as
    // one argument, in the program's folder. The answer is not examined.
    void EnterWeb(const platform::Handle& Mhwnd, const std::string& Sip);
    // Blocks the calling thread for mTime milliseconds (none when negative).
    void GetRest(const int32_t& mTime);

protected:
    // The text before the first NUL character; all of it when it holds none.
    std::string STRtermin(std::string strString);
    // The keys and values of the file type EXTname (not empty), written into
    // the classes root `root` as setMINEFILEtype writes them.
    static void WriteFileTypeKeys(platform::registry::Key& root, const std::string& EXTname,
                                  const std::string& OPENname, const std::string& icoFILENAME);

private:
    FileAttrInfo GetFileAttr(const std::string& path);

    platform::system::MemoryStatus memStatus_;
};

}  // namespace utilities
