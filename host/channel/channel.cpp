#include "channel.h"

#include <fcntl.h>
#include <linux/futex.h>
#include <sched.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <new>

#include "error_text.h"

namespace channel {

struct Region {
    alignas(64) std::atomic<std::uint32_t> turn;
    std::atomic<std::uint32_t> asleep[2];  // by side: inside futex_wait; send wakes only then
    std::atomic<std::uint32_t> length;
    std::atomic<std::uint32_t> connected;
    // Each on its own cache line: the application writes one at every
    // batched call while the host serves the other area or spins on turn.
    struct alignas(64) Length {
        std::atomic<std::uint32_t> n;
    } batch_length[batch_areas];
    alignas(64) unsigned char data[buffer_size];
    alignas(64) unsigned char batch[batch_areas][batch_size];
};

namespace {

// Long enough for a peer's wake-up from a futex sleep plus the host's work
// on an answered call (about 20 us measured here), so that the answer is
// usually caught spinning; longer means the peer is busy or descheduled,
// and a spinning waiter would only take a CPU from it.
constexpr std::chrono::nanoseconds spin_limit{20000};
constexpr unsigned spins_per_clock = 32;  // pauses between two looks at the clock
constexpr long sleep_ns = 50'000'000;     // how often a sleeping side looks at its peer

constexpr char cannot_map_msg[] = "cannot map the channel: ";
constexpr char cannot_create_msg[] = "cannot create the channel: ";
constexpr char cannot_size_msg[] = "cannot size the channel: ";
constexpr char no_inherited_msg[] = "the inherited channel is missing or too small";

// Whether this process may run on more than one CPU, so that the other
// side can answer while this one spins.
bool several_cpus()
{
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) != 0) return false;
    return CPU_COUNT(&set) > 1;
}

void cpu_relax()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

std::uint32_t* word(std::atomic<std::uint32_t>& a)
{
    static_assert(sizeof(std::atomic<std::uint32_t>) == sizeof(std::uint32_t));
    return reinterpret_cast<std::uint32_t*>(&a);
}

// true when the wait ended by timeout
bool futex_wait(std::atomic<std::uint32_t>& a, std::uint32_t expected)
{
    timespec ts{0, sleep_ns};
    long r = syscall(SYS_futex, word(a), FUTEX_WAIT, expected, &ts, nullptr, 0);
    return r == -1 && errno == ETIMEDOUT;
}

void futex_wake(std::atomic<std::uint32_t>& a)
{
    syscall(SYS_futex, word(a), FUTEX_WAKE, 1, nullptr, nullptr, 0);
}

Region* map_region(int fd, std::string& error)
{
    void* p = mmap(nullptr, sizeof(Region), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (p == MAP_FAILED) {
        error = cannot_map_msg + std::string(std::strerror(errno));
        return nullptr;
    }
    return static_cast<Region*>(p);
}

}  // namespace

Channel::Channel(int fd, Region* region) : fd_(fd), region_(region), may_spin_(several_cpus()) {}

std::unique_ptr<Channel> Channel::create(std::string& error)
{
    int fd = memfd_create("ads-channel", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (fd < 0) {
        error = cannot_create_msg + std::string(std::strerror(errno));
        return nullptr;
    }
    // Sealed at its size: an application that shrank the region would
    // crash the host with SIGBUS at its next access.
    if (ftruncate(fd, sizeof(Region)) != 0 ||
        fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_SEAL) != 0) {
        error = cannot_size_msg + host::error_text(errno);
        close(fd);
        return nullptr;
    }
    Region* r = map_region(fd, error);
    if (!r) {
        close(fd);
        return nullptr;
    }
    // A new memfd reads as zeros, a valid start (host's turn, nothing sent); default
    // initialisation leaves it so without touching the buffers' pages.
    new (r) Region;
    return std::unique_ptr<Channel>(new Channel(fd, r));
}

std::unique_ptr<Channel> Channel::attach(int fd, std::string& error)
{
    off_t size = lseek(fd, 0, SEEK_END);
    if (size < static_cast<off_t>(sizeof(Region))) {
        error = no_inherited_msg;
        return nullptr;
    }
    Region* r = map_region(fd, error);
    if (!r) return nullptr;
    return std::unique_ptr<Channel>(new Channel(fd, r));
}

Channel::~Channel()
{
    munmap(region_, sizeof(Region));
    close(fd_);
}

unsigned char* Channel::buffer() { return region_->data; }

unsigned char* Channel::batch(unsigned area) { return region_->batch[area % batch_areas]; }

std::size_t Channel::batch_length(unsigned area) const
{
    std::size_t n = region_->batch_length[area % batch_areas].n.load(std::memory_order_acquire);
    return n <= batch_size ? n : 0;  // the peer is not trusted
}

void Channel::set_batch_length(unsigned area, std::size_t n)
{
    region_->batch_length[area % batch_areas].n.store(static_cast<std::uint32_t>(n),
                                                      std::memory_order_release);
}

std::size_t Channel::length() const
{
    std::size_t n = region_->length.load(std::memory_order_relaxed);
    return n <= buffer_size ? n : 0;  // the peer is not trusted
}

void Channel::mark_connected() { region_->connected.store(1); }
bool Channel::connected() const { return region_->connected.load() != 0; }

void Channel::send(std::size_t n, Side to)
{
    region_->length.store(static_cast<std::uint32_t>(n), std::memory_order_relaxed);
    region_->turn.store(to, std::memory_order_seq_cst);
    // The flag is cleared here, not only by the sleeper once it runs: this
    // side's next wait sees at once that the peer is awake and spins for its
    // answer instead of going to sleep too.
    if (region_->asleep[to].exchange(0, std::memory_order_seq_cst) != 0) futex_wake(region_->turn);
}

bool Channel::wait(Side me, const std::function<bool()>& watch) { return spin(me) || sleep(me, watch); }

bool Channel::spin(Side me) const
{
    const std::atomic<std::uint32_t>& turn = region_->turn;
    if (turn.load(std::memory_order_acquire) == me) return true;
    const Side other = me == host_side ? app_side : host_side;
    if (!may_spin_ || region_->asleep[other].load(std::memory_order_relaxed) != 0) return false;
    using Clock = std::chrono::steady_clock;
    const Clock::time_point until = Clock::now() + spin_limit;
    do {
        for (unsigned i = 0; i < spins_per_clock; ++i) {
            if (turn.load(std::memory_order_acquire) == me) return true;
            cpu_relax();
        }
    } while (Clock::now() < until);
    return false;
}

bool Channel::sleep(Side me, const std::function<bool()>& watch)
{
    std::atomic<std::uint32_t>& turn = region_->turn;
    const std::uint32_t other = me == host_side ? app_side : host_side;
    for (;;) {
        region_->asleep[me].store(1, std::memory_order_seq_cst);
        bool timed_out = false;
        if (turn.load(std::memory_order_seq_cst) != me) timed_out = futex_wait(turn, other);
        region_->asleep[me].store(0, std::memory_order_seq_cst);
        if (turn.load(std::memory_order_acquire) == me) return true;
        if (timed_out && !watch()) return false;
    }
}

void Writer::bytes(std::string_view s)
{
    if (overflow_ || s.size() + sizeof(std::uint32_t) > cap_ - pos_) {
        overflow_ = true;  // nothing of it is written
        return;
    }
    u32(static_cast<std::uint32_t>(s.size()));
    raw(s.data(), s.size());
}

std::string_view Reader::bytes()
{
    std::uint32_t n = u32();
    if (bad_ || n > len_ - pos_) {
        bad_ = true;
        return {};
    }
    std::string_view s(reinterpret_cast<const char*>(buf_ + pos_), n);
    pos_ += n;
    return s;
}

}  // namespace channel
