#include "platform/db/WriteLockWait.h"

#include <QFile>

#include <cerrno>
#include <csignal>
#include <ctime>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace db {

namespace {

using Clock = std::chrono::steady_clock;

// Where the engine keeps its locks: its "pending" byte at 1 GiB into the file, the write lock's
// byte right after it (the engine's defaults, which this program never changes).
constexpr off_t PendingByte = 0x40000000;
constexpr off_t ReservedByte = PendingByte + 1;

struct flock reservedByteLock(short type)
{
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = ReservedByte;
    lock.l_len = 1;
    return lock;
}

// A blocking lock call has no time limit of its own: a timer of the waiting thread sends it this
// signal at the deadline, whose handler does nothing but, installed without SA_RESTART, makes the
// call return with EINTR.
int wakeSignal()
{
    return SIGRTMIN + 4;
}

void onWakeSignal(int)
{
}

// Installs the handler once, unless something else of the program uses the signal already (the
// waits then stay with the engine's pauses).
bool wakeSignalReady()
{
    static const bool ready = [] {
        struct sigaction current {};
        if (::sigaction(wakeSignal(), nullptr, &current) != 0)
            return false;
        if ((current.sa_flags & SA_SIGINFO) != 0 || current.sa_handler != SIG_DFL)
            return false;
        struct sigaction ours {};
        ours.sa_handler = onWakeSignal;
        sigemptyset(&ours.sa_mask);
        ours.sa_flags = 0;
        return ::sigaction(wakeSignal(), &ours, nullptr) == 0;
    }();
    return ready;
}

timespec monotonicTime(Clock::time_point at)
{
    // steady_clock is CLOCK_MONOTONIC on Linux.
    const auto since = at.time_since_epoch();
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(since);
    return {static_cast<time_t>(seconds.count()),
            static_cast<long>(std::chrono::duration_cast<std::chrono::nanoseconds>(since - seconds).count())};
}

/// Sends the calling thread the wake signal at `deadline`, and again every few milliseconds after
/// it (a signal that comes just before the lock call begins is taken by the handler, and the
/// call would not see it), with the signal unblocked, for the scope.
class DeadlineTimer {
public:
    explicit DeadlineTimer(Clock::time_point deadline)
    {
        sigset_t wake;
        sigemptyset(&wake);
        sigaddset(&wake, wakeSignal());
        if (::pthread_sigmask(SIG_UNBLOCK, &wake, &m_mask) != 0)
            return;
        m_maskChanged = true;
        sigevent event {};
        event.sigev_notify = SIGEV_THREAD_ID;
        event.sigev_signo = wakeSignal();
        event._sigev_un._tid = ::gettid();  // sigev_notify_thread_id, which glibc does not name
        if (::timer_create(CLOCK_MONOTONIC, &event, &m_timer) != 0)
            return;
        m_created = true;
        itimerspec when {};
        when.it_value = monotonicTime(deadline);
        when.it_interval = {0, 5'000'000};
        m_armed = ::timer_settime(m_timer, TIMER_ABSTIME, &when, nullptr) == 0;
    }
    ~DeadlineTimer()
    {
        if (m_created)
            ::timer_delete(m_timer);
        if (m_maskChanged)
            ::pthread_sigmask(SIG_SETMASK, &m_mask, nullptr);
    }
    DeadlineTimer(const DeadlineTimer &) = delete;
    DeadlineTimer &operator=(const DeadlineTimer &) = delete;

    bool armed() const { return m_armed; }

private:
    sigset_t m_mask {};
    timer_t m_timer {};
    bool m_maskChanged = false;
    bool m_created = false;
    bool m_armed = false;
};

} // namespace

// The program's descriptors for lock waits, one per database file (device and inode), counted
// by the WriteLockWait objects that use it. Closed when the count falls to zero: by then every
// connection to that file is closed and the program holds no lock on it to lose.
struct WriteLockWait::SharedDescriptor {
    using Key = std::pair<dev_t, ino_t>;
    Key key;
    int fd = -1;
    // Descriptors of the same file opened while it was being replaced (the name pointed to
    // another file between the look-up and the opening); closed with the first, never before.
    std::vector<int> alsoOpen;
    int users = 0;

    static std::mutex &registryLock()
    {
        static std::mutex lock;
        return lock;
    }
    static std::map<Key, SharedDescriptor *> &registry()
    {
        static std::map<Key, SharedDescriptor *> files;
        return files;
    }

    /// The descriptor of the file `path` names, opened when no connection has it open yet; null
    /// when it cannot be opened.
    static SharedDescriptor *use(const QString &path)
    {
        const QByteArray name = QFile::encodeName(path);
        const std::lock_guard<std::mutex> guard(registryLock());
        struct stat named {};
        if (::stat(name.constData(), &named) == 0) {
            if (const auto found = registry().find({named.st_dev, named.st_ino}); found != registry().end()) {
                ++found->second->users;
                return found->second;
            }
        }
        const int fd = ::open(name.constData(), O_RDWR | O_CLOEXEC);
        if (fd < 0)
            return nullptr;
        struct stat opened {};
        if (::fstat(fd, &opened) != 0) {
            // Nothing known of it, so it cannot be matched with the other descriptors: kept open.
            return nullptr;
        }
        const Key key{opened.st_dev, opened.st_ino};
        if (const auto found = registry().find(key); found != registry().end()) {
            found->second->alsoOpen.push_back(fd);
            ++found->second->users;
            return found->second;
        }
        auto *descriptor = new SharedDescriptor{key, fd, {}, 1};
        registry().emplace(key, descriptor);
        return descriptor;
    }

    static void leave(SharedDescriptor *descriptor) noexcept
    {
        const std::lock_guard<std::mutex> guard(registryLock());
        if (--descriptor->users > 0)
            return;
        registry().erase(descriptor->key);
        ::close(descriptor->fd);
        for (const int fd : descriptor->alsoOpen)
            ::close(fd);
        delete descriptor;
    }
};

WriteLockWait::WriteLockWait(const QString &path)
{
    m_descriptor = SharedDescriptor::use(path);
}

WriteLockWait::~WriteLockWait()
{
    release();
    if (m_descriptor)
        SharedDescriptor::leave(m_descriptor);
}

WriteLockWait::Outcome WriteLockWait::waitAndClaim(Clock::time_point deadline) noexcept
{
    if (!m_descriptor)
        return Outcome::NotHeldElsewhere;
    if (m_claimed)
        return Outcome::Claimed;
    const int fd = m_descriptor->fd;
    struct flock lock = reservedByteLock(F_WRLCK);
    if (::fcntl(fd, F_OFD_SETLK, &lock) == 0) {
        // Free: what the engine met is not another program's write lock.
        struct flock unlock = reservedByteLock(F_UNLCK);
        ::fcntl(fd, F_OFD_SETLK, &unlock);
        return Outcome::NotHeldElsewhere;
    }
    if (errno != EAGAIN && errno != EACCES)
        return Outcome::NotHeldElsewhere;
    struct flock holder = reservedByteLock(F_WRLCK);
    if (::fcntl(fd, F_OFD_GETLK, &holder) != 0 || holder.l_type == F_UNLCK)
        return Outcome::NotHeldElsewhere;
    // A record lock names the program that holds it; another program's claim names none (-1).
    // This program's own lock is the engine's to wait for. Another program's claim lasts only
    // until that program's engine takes the lock, a moment: a wait for the claim itself would
    // be woken as it is let go and claim in turn, shutting that engine out.
    if (holder.l_pid == ::getpid() || holder.l_pid == -1)
        return Outcome::NotHeldElsewhere;
    if (Clock::now() >= deadline)
        return Outcome::TimedOut;
    if (!wakeSignalReady())
        return Outcome::NotHeldElsewhere;
    const DeadlineTimer timer(deadline);
    if (!timer.armed())
        return Outcome::NotHeldElsewhere;
    for (;;) {
        if (::fcntl(fd, F_OFD_SETLKW, &lock) == 0) {
            m_claimed = true;
            return Outcome::Claimed;
        }
        if (errno != EINTR)
            return Outcome::NotHeldElsewhere;
        if (Clock::now() >= deadline)
            return Outcome::TimedOut;
    }
}

void WriteLockWait::release() noexcept
{
    if (!m_claimed)
        return;
    struct flock unlock = reservedByteLock(F_UNLCK);
    ::fcntl(m_descriptor->fd, F_OFD_SETLK, &unlock);
    m_claimed = false;
}

} // namespace db
