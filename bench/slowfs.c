/* slowfs: a read-only passthrough of a directory through FUSE that waits a
 * set time on every call a network file system would send to its server
 * (lookup, getattr, opendir, readdir, releasedir, open, release, readlink,
 * statfs), and counts the calls.  It stands in for a file server's round
 * trips in the benchmark (bench/README.md).
 *
 *   slowfs [-o delay=US,stats=FILE,timeout=S,fail=PATH] [fuse options] SOURCE MOUNTPOINT
 *
 *   delay=US    microseconds to wait on each call (default 1000)
 *   stats=FILE  where SIGUSR1 writes the counts since the last SIGUSR1 (or
 *               the mount), which it then resets: written to FILE.tmp and
 *               renamed, so FILE appears whole
 *   timeout=S   the attribute and entry timeout the kernel is given, in
 *               seconds (default 0: nothing cached, every run pays the same)
 *   trace=FILE  also one line per call in FILE: its start and end in
 *               microseconds since the mount, its kind and the caller's
 *               thread id, to see when the calls went out
 *   fail=PATH   getattr of PATH (as "./DIR/NAME" below SOURCE) answers EIO
 *               while its lookup still answers: a server that fails one
 *               status call, for the hostile trees
 *
 * With fuse's own -o max_threads=N (default here 256) and -o clone_fd, up
 * to N calls are served at once, each in its own thread, all of them
 * waiting in parallel as a server's round trips would.  Besides each kind
 * of call, the counts give the most calls seen in flight at once, the mean
 * in flight (the time spent in calls over the time elapsed), and the calls
 * of each calling thread (the kernel gives the caller's thread id).
 */
#define FUSE_USE_VERSION 312
#define _GNU_SOURCE
#include <fuse_lowlevel.h>

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <signal.h>
#include <stdatomic.h>
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <time.h>
#include <unistd.h>

enum op { OP_LOOKUP, OP_GETATTR, OP_OPENDIR, OP_READDIR, OP_RELEASEDIR, OP_OPEN, OP_READ,
          OP_RELEASE, OP_READLINK, OP_STATFS, OP_FORGET, OP_COUNT };
static const char *const op_names[OP_COUNT] = {
    "lookup", "getattr", "opendir", "readdir", "releasedir", "open", "read",
    "release", "readlink", "statfs", "forget"};
/* Which calls wait: a forget is the kernel dropping its own reference, and a
 * read of file data is not what the benchmark's tools do. */
static const int op_waits[OP_COUNT] = {1, 1, 1, 1, 1, 1, 0, 1, 1, 1, 0};

static struct {
    unsigned delay_us;
    char *stats;
    double timeout;
    char *source;
    char *trace;
    char *fail;
} opt = {1000, NULL, 0.0, NULL, NULL, NULL};

static const struct fuse_opt opt_spec[] = {
    {"delay=%u", offsetof(__typeof__(opt), delay_us), 0},
    {"stats=%s", offsetof(__typeof__(opt), stats), 0},
    {"timeout=%lf", offsetof(__typeof__(opt), timeout), 0},
    {"trace=%s", offsetof(__typeof__(opt), trace), 0},
    {"fail=%s", offsetof(__typeof__(opt), fail), 0},
    FUSE_OPT_END};

/* --- counting ------------------------------------------------------------ */

#define TID_SLOTS 4096
struct tid_count {
    pid_t tid;
    unsigned long calls[OP_COUNT];
};
static struct {
    pthread_mutex_t lock;  /* tids only; the rest is atomic */
    struct tid_count tids[TID_SLOTS];
    unsigned long tid_overflow;
} per_tid = {PTHREAD_MUTEX_INITIALIZER, {{0, {0}}}, 0};
static atomic_ulong calls[OP_COUNT];
static atomic_long in_flight;
static atomic_long max_in_flight;
static atomic_ullong busy_ns;
static struct timespec since;
static FILE *trace;
static pthread_mutex_t trace_lock = PTHREAD_MUTEX_INITIALIZER;
static uint64_t mounted_ns;
static __thread enum op call_op;
static __thread pid_t call_tid;

static uint64_t now_ns(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (uint64_t)t.tv_sec * 1000000000u + (uint64_t)t.tv_nsec;
}

static void count_tid(pid_t tid, enum op op)
{
    pthread_mutex_lock(&per_tid.lock);
    unsigned h = (unsigned)tid * 2654435761u % TID_SLOTS;
    for (unsigned i = 0; i < TID_SLOTS; i++, h = (h + 1) % TID_SLOTS) {
        struct tid_count *c = &per_tid.tids[h];
        if (c->tid == tid || c->tid == 0) {
            c->tid = tid;
            c->calls[op]++;
            pthread_mutex_unlock(&per_tid.lock);
            return;
        }
    }
    per_tid.tid_overflow++;
    pthread_mutex_unlock(&per_tid.lock);
}

/* A call begins: counted, and waited for as a server's round trip would be.
 * Returns its start, for call_end. */
static uint64_t call_begin(fuse_req_t req, enum op op)
{
    static __thread int slack_set;
    if (!slack_set) {
        prctl(PR_SET_TIMERSLACK, 1UL, 0, 0, 0);  /* wake on time, not 50 us late */
        slack_set = 1;
    }
    uint64_t start = now_ns();
    call_op = op;
    call_tid = fuse_req_ctx(req)->pid;
    atomic_fetch_add(&calls[op], 1);
    count_tid(call_tid, op);
    long n = atomic_fetch_add(&in_flight, 1) + 1;
    long m = atomic_load(&max_in_flight);
    while (n > m && !atomic_compare_exchange_weak(&max_in_flight, &m, n)) {
    }
    if (op_waits[op] && opt.delay_us) {
        struct timespec d = {opt.delay_us / 1000000, (long)(opt.delay_us % 1000000) * 1000};
        while (clock_nanosleep(CLOCK_MONOTONIC, 0, &d, &d) == EINTR) {
        }
    }
    return start;
}

static void call_end(uint64_t start)
{
    uint64_t end = now_ns();
    atomic_fetch_add(&busy_ns, end - start);
    if (trace) {
        pthread_mutex_lock(&trace_lock);
        fprintf(trace, "%llu %llu %s %d\n", (unsigned long long)(start - mounted_ns) / 1000,
                (unsigned long long)(end - mounted_ns) / 1000, op_names[call_op], (int)call_tid);
        pthread_mutex_unlock(&trace_lock);
    }
    atomic_fetch_sub(&in_flight, 1);
}

/* Writes the counts since the last reset to opt.stats and resets them. */
static void write_stats(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    double elapsed = (double)(t.tv_sec - since.tv_sec) + (double)(t.tv_nsec - since.tv_nsec) / 1e9;
    since = t;
    char tmp[PATH_MAX];
    snprintf(tmp, sizeof tmp, "%s.tmp", opt.stats);
    FILE *f = fopen(tmp, "w");
    unsigned long total = 0, got[OP_COUNT];
    for (int i = 0; i < OP_COUNT; i++) {
        got[i] = atomic_exchange(&calls[i], 0);
        if (i != OP_FORGET)
            total += got[i];
    }
    double busy = (double)atomic_exchange(&busy_ns, 0) / 1e9;
    long peak = atomic_exchange(&max_in_flight, atomic_load(&in_flight));
    if (!f)
        return;
    fprintf(f, "delay_us %u\nelapsed_s %.6f\ncalls %lu\n", opt.delay_us, elapsed, total);
    for (int i = 0; i < OP_COUNT; i++)
        fprintf(f, "%s %lu\n", op_names[i], got[i]);
    fprintf(f, "max_in_flight %ld\nmean_in_flight %.2f\n", peak, elapsed > 0 ? busy / elapsed : 0.0);
    pthread_mutex_lock(&per_tid.lock);
    for (unsigned i = 0; i < TID_SLOTS; i++) {
        struct tid_count *c = &per_tid.tids[i];
        if (!c->tid)
            continue;
        fprintf(f, "tid %d", (int)c->tid);
        for (int j = 0; j < OP_COUNT; j++)
            if (c->calls[j])
                fprintf(f, " %s %lu", op_names[j], c->calls[j]);
        fputc('\n', f);
    }
    if (per_tid.tid_overflow)
        fprintf(f, "tid_overflow %lu\n", per_tid.tid_overflow);
    memset(per_tid.tids, 0, sizeof per_tid.tids);
    per_tid.tid_overflow = 0;
    pthread_mutex_unlock(&per_tid.lock);
    if (fclose(f) == 0)
        rename(tmp, opt.stats);
}

static void *stats_thread(void *arg)
{
    sigset_t *set = arg;
    for (;;) {
        int sig;
        if (sigwait(set, &sig) == 0 && sig == SIGUSR1 && opt.stats)
            write_stats();
    }
    return NULL;
}

/* --- nodes: the kernel's inode numbers, each a path under SOURCE ---------- */

/* A path, not a descriptor: a tree may have more inodes than the process may
 * have descriptors, and the kernel holds on to each inode it has looked up.
 * The source is served read-only and has no hard links the benchmark cares
 * about, so the path of the first name found stays right. */
struct node {
    struct node *next;
    dev_t dev;
    ino_t ino;
    char *path;  /* relative to SOURCE; "." for the root */
    uint64_t nlookup;
};
static int source_fd = -1;
#define NODE_BUCKETS 65536
static struct node *buckets[NODE_BUCKETS];
static pthread_mutex_t nodes_lock = PTHREAD_MUTEX_INITIALIZER;
static struct node root;

static struct node *node_of(fuse_ino_t ino)
{
    return ino == FUSE_ROOT_ID ? &root : (struct node *)(uintptr_t)ino;
}

static size_t bucket_of(dev_t dev, ino_t ino)
{
    return (size_t)((ino * 0x9E3779B97F4A7C15ull) ^ dev) % NODE_BUCKETS;
}

/* The node of (dev, ino), made with `path` if new (else path is freed), its
 * lookup count raised by one; NULL when out of memory. */
static struct node *node_take(dev_t dev, ino_t ino, char *path)
{
    if (dev == root.dev && ino == root.ino) {
        free(path);
        return &root;
    }
    size_t b = bucket_of(dev, ino);
    pthread_mutex_lock(&nodes_lock);
    struct node *n = buckets[b];
    while (n && !(n->dev == dev && n->ino == ino))
        n = n->next;
    if (n) {
        free(path);
    } else if ((n = calloc(1, sizeof *n)) != NULL) {
        n->dev = dev;
        n->ino = ino;
        n->path = path;
        n->next = buckets[b];
        buckets[b] = n;
    } else {
        free(path);
    }
    if (n)
        n->nlookup++;
    pthread_mutex_unlock(&nodes_lock);
    return n;
}

static void node_forget(fuse_ino_t ino, uint64_t count)
{
    struct node *n = node_of(ino);
    if (n == &root)
        return;
    pthread_mutex_lock(&nodes_lock);
    n->nlookup = count < n->nlookup ? n->nlookup - count : 0;
    if (n->nlookup == 0) {
        struct node **p = &buckets[bucket_of(n->dev, n->ino)];
        while (*p != n)
            p = &(*p)->next;
        *p = n->next;
        free(n->path);
        free(n);
    }
    pthread_mutex_unlock(&nodes_lock);
}

/* --- the calls ------------------------------------------------------------- */

static void sf_init(void *userdata, struct fuse_conn_info *conn)
{
    (void)userdata;
    /* Releases go out in the background: let them not queue behind 12. */
    conn->max_background = 256;
    conn->congestion_threshold = 192;
}

static void sf_lookup(fuse_req_t req, fuse_ino_t parent, const char *name)
{
    uint64_t start = call_begin(req, OP_LOOKUP);
    struct fuse_entry_param e;
    memset(&e, 0, sizeof e);
    int err = 0;
    const char *up = node_of(parent)->path;
    char *path = NULL;
    if (asprintf(&path, "%s/%s", up, name) < 0) {
        err = ENOMEM;
        path = NULL;
    } else if (fstatat(source_fd, path, &e.attr, AT_SYMLINK_NOFOLLOW) != 0) {
        err = errno;
        free(path);
    } else {
        struct node *n = node_take(e.attr.st_dev, e.attr.st_ino, path);
        if (!n)
            err = ENOMEM;
        else
            e.ino = (fuse_ino_t)(uintptr_t)n;
    }
    e.attr_timeout = e.entry_timeout = opt.timeout;
    call_end(start);
    if (err)
        fuse_reply_err(req, err);
    else
        fuse_reply_entry(req, &e);
}

static void sf_forget(fuse_req_t req, fuse_ino_t ino, uint64_t nlookup)
{
    call_end(call_begin(req, OP_FORGET));
    node_forget(ino, nlookup);
    fuse_reply_none(req);
}

static void sf_forget_multi(fuse_req_t req, size_t count, struct fuse_forget_data *forgets)
{
    call_end(call_begin(req, OP_FORGET));
    for (size_t i = 0; i < count; i++)
        node_forget(forgets[i].ino, forgets[i].nlookup);
    fuse_reply_none(req);
}

static void sf_getattr(fuse_req_t req, fuse_ino_t ino, struct fuse_file_info *fi)
{
    (void)fi;
    uint64_t start = call_begin(req, OP_GETATTR);
    struct stat st;
    const char *path = node_of(ino)->path;
    int ok = fstatat(source_fd, path, &st, AT_SYMLINK_NOFOLLOW) == 0;
    int err = errno;
    if (opt.fail && strcmp(path, opt.fail) == 0) {
        ok = 0;
        err = EIO;
    }
    call_end(start);
    if (ok)
        fuse_reply_attr(req, &st, opt.timeout);
    else
        fuse_reply_err(req, err);
}

static void sf_readlink(fuse_req_t req, fuse_ino_t ino)
{
    uint64_t start = call_begin(req, OP_READLINK);
    char buf[PATH_MAX + 1];
    ssize_t n = readlinkat(source_fd, node_of(ino)->path, buf, PATH_MAX);
    int err = errno;
    call_end(start);
    if (n < 0) {
        fuse_reply_err(req, err);
        return;
    }
    buf[n] = '\0';
    fuse_reply_readlink(req, buf);
}

struct dir_handle {
    DIR *dp;
    off_t offset;
    struct dirent *entry;  /* read but not yet sent */
};

static void sf_opendir(fuse_req_t req, fuse_ino_t ino, struct fuse_file_info *fi)
{
    uint64_t start = call_begin(req, OP_OPENDIR);
    int err = 0;
    struct dir_handle *d = calloc(1, sizeof *d);
    int fd = -1;
    if (!d) {
        err = ENOMEM;
    } else if ((fd = openat(source_fd, node_of(ino)->path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW)) < 0) {
        err = errno;
    } else if ((d->dp = fdopendir(fd)) == NULL) {
        err = errno;
        close(fd);
    }
    call_end(start);
    if (err) {
        free(d);
        fuse_reply_err(req, err);
        return;
    }
    fi->fh = (uint64_t)(uintptr_t)d;
    fuse_reply_open(req, fi);
}

static void sf_readdir(fuse_req_t req, fuse_ino_t ino, size_t size, off_t offset,
                       struct fuse_file_info *fi)
{
    (void)ino;
    uint64_t start = call_begin(req, OP_READDIR);
    struct dir_handle *d = (struct dir_handle *)(uintptr_t)fi->fh;
    char *buf = malloc(size ? size : 1);
    size_t rem = size;
    int err = buf ? 0 : ENOMEM;
    if (buf && offset != d->offset) {
        seekdir(d->dp, offset);
        d->entry = NULL;
        d->offset = offset;
    }
    while (buf) {
        if (!d->entry) {
            errno = 0;
            d->entry = readdir(d->dp);
            if (!d->entry) {
                err = errno;
                break;
            }
        }
        struct stat st;
        memset(&st, 0, sizeof st);
        st.st_ino = d->entry->d_ino;
        st.st_mode = (mode_t)d->entry->d_type << 12;
        size_t n = fuse_add_direntry(req, buf + (size - rem), rem, d->entry->d_name, &st,
                                     d->entry->d_off);
        if (n > rem)
            break;
        rem -= n;
        d->offset = d->entry->d_off;
        d->entry = NULL;
    }
    call_end(start);
    if (err && rem == size)
        fuse_reply_err(req, err);
    else
        fuse_reply_buf(req, buf, size - rem);
    free(buf);
}

static void sf_releasedir(fuse_req_t req, fuse_ino_t ino, struct fuse_file_info *fi)
{
    (void)ino;
    uint64_t start = call_begin(req, OP_RELEASEDIR);
    struct dir_handle *d = (struct dir_handle *)(uintptr_t)fi->fh;
    closedir(d->dp);
    free(d);
    call_end(start);
    fuse_reply_err(req, 0);
}

static void sf_open(fuse_req_t req, fuse_ino_t ino, struct fuse_file_info *fi)
{
    uint64_t start = call_begin(req, OP_OPEN);
    int fd = -1, err = EROFS;
    if ((fi->flags & O_ACCMODE) == O_RDONLY && !(fi->flags & O_TRUNC)) {
        fd = openat(source_fd, node_of(ino)->path, (fi->flags & ~(O_CREAT | O_EXCL)) | O_NOFOLLOW);
        err = errno;
    }
    call_end(start);
    if (fd < 0) {
        fuse_reply_err(req, err);
        return;
    }
    fi->fh = (uint64_t)fd;
    fuse_reply_open(req, fi);
}

static void sf_read(fuse_req_t req, fuse_ino_t ino, size_t size, off_t offset,
                    struct fuse_file_info *fi)
{
    (void)ino;
    uint64_t start = call_begin(req, OP_READ);
    char *buf = malloc(size ? size : 1);
    ssize_t n = buf ? pread((int)fi->fh, buf, size, offset) : -1;
    int err = buf ? errno : ENOMEM;
    call_end(start);
    if (n < 0)
        fuse_reply_err(req, err);
    else
        fuse_reply_buf(req, buf, (size_t)n);
    free(buf);
}

static void sf_release(fuse_req_t req, fuse_ino_t ino, struct fuse_file_info *fi)
{
    (void)ino;
    uint64_t start = call_begin(req, OP_RELEASE);
    close((int)fi->fh);
    call_end(start);
    fuse_reply_err(req, 0);
}

static void sf_statfs(fuse_req_t req, fuse_ino_t ino)
{
    (void)ino;
    uint64_t start = call_begin(req, OP_STATFS);
    struct statvfs s;
    int ok = fstatvfs(source_fd, &s) == 0;
    int err = errno;
    call_end(start);
    if (ok)
        fuse_reply_statfs(req, &s);
    else
        fuse_reply_err(req, err);
}

static const struct fuse_lowlevel_ops ops = {
    .init = sf_init,
    .lookup = sf_lookup,
    .forget = sf_forget,
    .forget_multi = sf_forget_multi,
    .getattr = sf_getattr,
    .readlink = sf_readlink,
    .opendir = sf_opendir,
    .readdir = sf_readdir,
    .releasedir = sf_releasedir,
    .open = sf_open,
    .read = sf_read,
    .release = sf_release,
    .statfs = sf_statfs,
};

/* --- main ------------------------------------------------------------------ */

static int take_source(void *data, const char *arg, int key, struct fuse_args *outargs)
{
    (void)data;
    (void)outargs;
    if (key == FUSE_OPT_KEY_NONOPT && !opt.source) {
        opt.source = strdup(arg);
        return 0;
    }
    return 1;
}

int main(int argc, char *argv[])
{
    struct fuse_args args = FUSE_ARGS_INIT(argc, argv);
    if (fuse_opt_parse(&args, &opt, opt_spec, take_source) != 0)
        return 1;
    /* Many calls in flight by default; a later -o max_threads=N wins. */
    if (fuse_opt_insert_arg(&args, 1, "-omax_threads=256") != 0)
        return 1;
    struct fuse_cmdline_opts cmd;
    if (fuse_parse_cmdline(&args, &cmd) != 0)
        return 1;
    if (cmd.show_help || !opt.source || !cmd.mountpoint) {
        printf("usage: %s [-o delay=US,stats=FILE,timeout=S,fail=PATH] [options] SOURCE MOUNTPOINT\n\n",
               argv[0]);
        fuse_cmdline_help();
        fuse_lowlevel_help();
        return cmd.show_help ? 0 : 1;
    }
    /* Open directories hold descriptors: as many as the host allows. */
    struct rlimit lim;
    if (getrlimit(RLIMIT_NOFILE, &lim) == 0) {
        lim.rlim_cur = lim.rlim_max;
        setrlimit(RLIMIT_NOFILE, &lim);
    }
    source_fd = open(opt.source, O_RDONLY | O_DIRECTORY);
    struct stat st;
    if (source_fd < 0 || fstat(source_fd, &st) != 0) {
        perror(opt.source);
        return 1;
    }
    root.dev = st.st_dev;
    root.ino = st.st_ino;
    root.path = ".";

    sigset_t usr1;
    sigemptyset(&usr1);
    sigaddset(&usr1, SIGUSR1);
    pthread_sigmask(SIG_BLOCK, &usr1, NULL);  /* every thread made from here */
    clock_gettime(CLOCK_MONOTONIC, &since);
    mounted_ns = now_ns();
    if (opt.trace && (trace = fopen(opt.trace, "w")) == NULL) {
        perror(opt.trace);
        return 1;
    }
    pthread_t stats;
    pthread_create(&stats, NULL, stats_thread, &usr1);

    int status = 1;
    struct fuse_session *se = fuse_session_new(&args, &ops, sizeof ops, NULL);
    if (se && fuse_set_signal_handlers(se) == 0) {
        if (fuse_session_mount(se, cmd.mountpoint) == 0) {
            fuse_daemonize(cmd.foreground);
            if (cmd.singlethread) {
                status = fuse_session_loop(se);
            } else {
                struct fuse_loop_config *cfg = fuse_loop_cfg_create();
                unsigned threads = cmd.max_threads;
                fuse_loop_cfg_set_max_threads(cfg, threads);
                fuse_loop_cfg_set_idle_threads(cfg, threads);
                fuse_loop_cfg_set_clone_fd(cfg, (unsigned)cmd.clone_fd);
                status = fuse_session_loop_mt(se, cfg);
                fuse_loop_cfg_destroy(cfg);
            }
            fuse_session_unmount(se);
        }
        fuse_remove_signal_handlers(se);
    }
    if (se)
        fuse_session_destroy(se);
    if (trace)
        fclose(trace);
    free(cmd.mountpoint);
    fuse_opt_free_args(&args);
    return status ? 1 : 0;
}
