#pragma once

// Faults of the system for tests, the same for an ordinary user and for the
// superuser: a full disk as a file size limit, a job in a child process (to
// be killed, or to carry a fault for good), and system calls that a child
// process finds refused.

#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstddef>
#include <functional>

// A full disk for this process: writes past limit bytes of a file fail with
// EFBIG ("File too large") instead of raising SIGXFSZ. Both come back when
// the object goes.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t limit)
    {
        ::getrlimit(RLIMIT_FSIZE, &Saved);
        OldHandler = ::signal(SIGXFSZ, SIG_IGN);
        rlimit lower = Saved;
        lower.rlim_cur = limit;
        ::setrlimit(RLIMIT_FSIZE, &lower);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &Saved);
        ::signal(SIGXFSZ, OldHandler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit Saved{};
    sighandler_t OldHandler = SIG_DFL;
};

// Runs job in a child process: its answer (0 to 255), or -1 when the child
// did not end by itself.
inline int InChild(const std::function<int()>& job)
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(job());
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

// From now on the system call nr fails with error in this process; for
// openat only when its flags hold all bits of flagBits (0: always). For a
// child process only: there is no way back. false when it cannot be done.
inline bool RefuseSyscall(long nr, int error, unsigned flagBits = 0)
{
#if defined(__x86_64__)
    constexpr unsigned arch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
    constexpr unsigned arch = AUDIT_ARCH_AARCH64;
#else
    return false;
#endif
    const auto ret = static_cast<unsigned>(SECCOMP_RET_ERRNO | (static_cast<unsigned>(error) & SECCOMP_RET_DATA));
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, arch, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<unsigned>(nr), 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        // The low word of the flags of openat (its third argument).
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[2])),
        BPF_STMT(BPF_ALU | BPF_AND | BPF_K, flagBits),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, flagBits, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_RET | BPF_K, ret),
    };
    sock_fprog program{static_cast<unsigned short>(sizeof filter / sizeof filter[0]), filter};
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

// Unnamed files (O_TMPFILE) refused with error, as a file system without
// them (EOPNOTSUPP) or a folder that takes no new file (EACCES) refuses them.
inline bool RefuseUnnamedFiles(int error) { return RefuseSyscall(SYS_openat, error, __O_TMPFILE); }
