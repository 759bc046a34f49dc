#include "platform/files/FileHandle.h"

#include <cerrno>
#include <unistd.h>

namespace files {

FileHandle::~FileHandle()
{
    if (m_fd >= 0)
        ::close(m_fd);  // only reached on a failure path, whose error is already reported
}

int FileHandle::close()
{
    const int rc = ::close(m_fd);
    m_fd = -1;
    return rc == 0 ? 0 : errno;
}

} // namespace files
