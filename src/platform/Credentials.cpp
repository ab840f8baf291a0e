/*
 * Keeps named secrets in a text file that is read afresh on each call, with nothing cached in
 * between. Load, Store and Erase parse the file into a map; a change goes back through Serialise
 * and Write, which replaces the whole file.
 */
#include "platform/Credentials.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <sstream>

#include "platform/Log.h"

namespace dab {
namespace {

// One secret a line: the name, a tab, the secret with backslash, tab and newline escaped.
std::string Escape(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\t')
            out += "\\t";
        else if (c == '\n')
            out += "\\n";
        else
            out += c;
    }
    return out;
}

std::string Unescape(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // A backslash that ends the text has nothing to escape and is kept as it is.
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        char next = text[++i];
        // Any character other than t or n stands for itself, which turns a doubled backslash back
        // into one.
        out += next == 't' ? '\t' : next == 'n' ? '\n' : next;
    }
    return out;
}

std::map<std::string, std::string> ReadAll(const std::filesystem::path& file) {
    std::map<std::string, std::string> secrets;
    // A missing file yields no lines and so an empty map, which lets the first Store create it.
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        // Escape leaves no raw tab in a name, so the first tab is the separator.
        size_t tab = line.find('\t');
        if (tab == std::string::npos) continue;  // a damaged line is dropped, the rest kept
        secrets[Unescape(line.substr(0, tab))] = Unescape(line.substr(tab + 1));
    }
    return secrets;
}

std::string Serialise(const std::map<std::string, std::string>& secrets) {
    std::ostringstream out;
    for (const auto& [name, secret] : secrets) out << Escape(name) << '\t' << Escape(secret) << '\n';
    return out.str();
}

}  // namespace

std::optional<std::string> FileCredentials::Load(const std::string& name) {
    auto secrets = ReadAll(file_);
    auto it = secrets.find(name);
    if (it == secrets.end()) return std::nullopt;
    return it->second;
}

bool FileCredentials::Store(const std::string& name, const std::string& secret) {
    auto secrets = ReadAll(file_);
    secrets[name] = secret;
    return Write(Serialise(secrets));
}

void FileCredentials::Erase(const std::string& name) {
    auto secrets = ReadAll(file_);
    // An unknown name leaves the file untouched.
    if (secrets.erase(name) == 0) return;
    if (secrets.empty()) {
        std::error_code ec;
        std::filesystem::remove(file_, ec);
        return;
    }
    Write(Serialise(secrets));
}

bool FileCredentials::Write(const std::string& contents) {
    const std::string temporary = file_.string() + ".new";
    // Created 0600 from the start: the secret is never readable by others, not even briefly.
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0) {
        LogError("cannot write the credentials file " + temporary);
        return false;
    }
    ::fchmod(fd, S_IRUSR | S_IWUSR);  // an older file of the same name may have had other bits
    bool ok = ::write(fd, contents.data(), contents.size()) == static_cast<ssize_t>(contents.size());
    // The data is flushed before the rename, so the final name does not come to point at contents
    // still unwritten. An earlier write failure stays in ok.
    ok = ::fsync(fd) == 0 && ok;
    ::close(fd);
    // The rename swaps the new file in as one step; if anything failed before it, the old file is
    // still in place.
    if (!ok || ::rename(temporary.c_str(), file_.c_str()) != 0) {
        ::unlink(temporary.c_str());
        LogError("cannot write the credentials file " + file_.string());
        return false;
    }
    return true;
}

}  // namespace dab
