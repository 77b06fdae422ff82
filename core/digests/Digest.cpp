#include "Digest.h"

#include "Errors.h"
#include "FileSystem.h"
#include "HashFunction.h"

#include <array>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

namespace sumvera {

namespace {

class Hasher
{
public:
    Hasher(Algorithm algorithm, const QString &path)
        : m_function(algorithm)
        , m_algorithm(algorithm)
        , m_path(path)
    {
        if (const QString problem = m_function.problem(); !problem.isEmpty())
            fail(problem);
    }

    void update(const char *data, qint64 size)
    {
        if (!m_function.update(data, size))
            fail(libraryError());
    }

    QByteArray final()
    {
        QByteArray digest = m_function.final();
        if (digest.isEmpty())
            fail(libraryError());
        return digest;
    }

private:
    static QString libraryError() { return QStringLiteral("ошибка в библиотеке %1").arg(HashFunction::libraryName()); }

    [[noreturn]] void fail(const QString &reason) const
    {
        throwFileError(QStringLiteral("вычислить %1 файла").arg(algorithmName(m_algorithm)), m_path, reason);
    }

    HashFunction m_function;
    Algorithm m_algorithm;
    QString m_path;
};

// Reads the file on a second thread into a small ring of buffers while the
// caller hashes the blocks already read, so that the disk (or page cache) and
// the hash work at the same time.
class BlockReader
{
public:
    explicit BlockReader(FileSource &source)
        : m_source(source)
    {
        for (auto &buffer : m_buffers)
            buffer.reset(new char[kDigestBlockSize]);
        m_thread = std::thread([this] { produce(); });
    }

    ~BlockReader()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_cv.notify_all();
        m_thread.join();
    }

    BlockReader(const BlockReader &) = delete;
    BlockReader &operator=(const BlockReader &) = delete;

    // Waits for the next block; returns its size, 0 at the end of the file.
    // Rethrows the reader's error once the blocks read before it are used up.
    qint64 next(const char **data)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (m_holding) {
            // The block handed out last time is hashed by now: give it back.
            m_holding = false;
            --m_filled;
            m_readIndex = (m_readIndex + 1) % kBufferCount;
            m_cv.notify_all();
        }
        m_cv.wait(lock, [this] { return m_filled > 0 || m_eof || m_error; });
        if (m_filled == 0) {
            if (m_error)
                std::rethrow_exception(m_error);
            return 0;
        }
        m_holding = true;
        *data = m_buffers[m_readIndex].get();
        return m_sizes[m_readIndex];
    }

private:
    void produce()
    {
        for (;;) {
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_cv.wait(lock, [this] { return m_filled < kBufferCount || m_stop; });
                if (m_stop)
                    return;
            }
            // Only this thread touches the buffer at m_writeIndex until it is
            // counted in m_filled.
            qint64 n = 0;
            try {
                n = m_source.read(m_buffers[m_writeIndex].get(), kDigestBlockSize);
            } catch (...) {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_error = std::current_exception();
                m_cv.notify_all();
                return;
            }
            std::lock_guard<std::mutex> lock(m_mutex);
            if (n == 0) {
                m_eof = true;
                m_cv.notify_all();
                return;
            }
            m_sizes[m_writeIndex] = n;
            m_writeIndex = (m_writeIndex + 1) % kBufferCount;
            ++m_filled;
            m_cv.notify_all();
        }
    }

    static constexpr int kBufferCount = 2;

    FileSource &m_source;
    std::array<std::unique_ptr<char[]>, kBufferCount> m_buffers;
    std::array<qint64, kBufferCount> m_sizes{};
    std::mutex m_mutex;
    std::condition_variable m_cv;
    int m_filled = 0;
    int m_readIndex = 0;
    int m_writeIndex = 0;
    bool m_holding = false;
    bool m_eof = false;
    bool m_stop = false;
    std::exception_ptr m_error;
    std::thread m_thread;
};

} // namespace

QByteArray fileDigest(const QString &path, Algorithm algorithm, TaskProgress *progress, ReadAhead readAhead)
{
    TaskProgress unwatched;
    TaskProgress &watch = progress ? *progress : unwatched;
    watch.cancel.throwIfRequested();
    FileSource source(path, &watch.cancel);
    watch.total.store(source.size());
    Hasher hasher(algorithm, path);

    qint64 done = 0;
    const auto hash = [&](const char *data, qint64 size) {
        hasher.update(data, size);
        done += size;
        watch.advance(done);
    };
    // One or two reads: a reader thread would cost more than it saves.
    std::unique_ptr<BlockReader> reader;
    if (readAhead == ReadAhead::On && source.size() > kDigestBlockSize) {
        try {
            reader = std::make_unique<BlockReader>(source);
        } catch (const std::system_error &) {
            // No thread to be had (a limit on processes or memory): this one
            // reads too, only a little slower.
        }
    }
    if (reader) {
        const char *data = nullptr;
        while (const qint64 n = reader->next(&data))
            hash(data, n);
    } else {
        std::unique_ptr<char[]> buffer(new char[kDigestBlockSize]);
        while (const qint64 n = source.read(buffer.get(), kDigestBlockSize))
            hash(buffer.get(), n);
    }
    // A file rewritten while it was read would give the digest of content
    // that never existed as a whole.
    source.checkUnchanged();
    return hasher.final();
}

QString digestText(const QByteArray &digest)
{
    return QString::fromLatin1(digest.toHex());
}

} // namespace sumvera
