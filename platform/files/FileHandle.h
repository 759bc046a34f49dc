#pragma once

namespace files {

/// Closes a descriptor on every path out of a function.
class FileHandle {
public:
    explicit FileHandle(int fd) : m_fd(fd) {}
    ~FileHandle();
    FileHandle(const FileHandle &) = delete;
    FileHandle &operator=(const FileHandle &) = delete;

    int fd() const { return m_fd; }
    bool isOpen() const { return m_fd >= 0; }
    /// Closes now and returns errno of the close, 0 when it went well: some file systems report a
    /// full disk only here.
    int close();

private:
    int m_fd;
};

} // namespace files
