/*
 * Sends data compressed from one socket handler to another and checks that it arrives unchanged,
 * then feeds the decompressor broken input. Pipe supplies the connected handlers, and closing its
 * writer is what tells the reader that nothing more comes.
 */
#include "IdZLibCompressorBase.h"

#include "FtpTestSupport.h"
#include "TestSupport.h"

#include <sys/socket.h>
#include <unistd.h>

#include <thread>

namespace {

// Two connected handlers over a socket pair.
struct Pipe {
    TIdIOHandlerSocket writer;
    TIdIOHandlerSocket reader;
    Pipe()
    {
        int fds[2];
        // EXPECT, since the ASSERT macros return from the function and cannot be used in a
        // constructor.
        EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
        writer.OpenSocket(fds[0], QString());
        reader.OpenSocket(fds[1], QString());
    }
};

QByteArray Pattern(int size)
{
    QByteArray out(size, Qt::Uninitialized);
    // The product alone repeats every 256 bytes; i / 1000 shifts it by one each thousand. Byte 999
    // is 81, and byte 1000 is 89 instead of 88.
    for (int i = 0; i < size; ++i) out[i] = char((i * 7 + i / 1000) & 0xFF);
    return out;
}

TEST(ZLibCompressor, RoundTripOverAConnection)
{
    TIdCompressorZLib zlib;
    EXPECT_TRUE(zlib.IsReady());
    for (const int size : {0, 1, 300000}) {
        Pipe pipe;
        const QByteArray data = Pattern(size);
        TMemoryStream source;
        source.WriteBytes(data);
        source.SetPosition(0);
        // The sender has its own thread, since a write that fills the socket buffer waits until
        // the other side reads.
        std::thread sender([&] {
            zlib.CompressFTPToIO(source, pipe.writer, 7, 15, 8, 0);
            pipe.writer.Close();
        });
        TMemoryStream received;
        zlib.DecompressFTPFromIO(pipe.reader, received, 15);
        sender.join();
        EXPECT_EQ(received.ToBytes(), data) << size;
    }
}

TEST(ZLibCompressor, StreamCutShortIsAnError)
{
    const QByteArray packed = Deflate(Pattern(100000));
    Pipe pipe;
    // Half the packed data is a valid beginning without an end, so the error can only come from
    // the early close.
    pipe.writer.Write(packed.constData(), packed.size() / 2);
    pipe.writer.Close();
    TMemoryStream received;
    TIdCompressorZLib zlib;
    EXPECT_THROW(zlib.DecompressFTPFromIO(pipe.reader, received, 15), EIdCompressionError);

    Pipe garbage;
    garbage.writer.Write(QByteArray("not compressed at all"));
    garbage.writer.Close();
    EXPECT_THROW(zlib.DecompressFTPFromIO(garbage.reader, received, 15), EIdCompressionError);
}

}  // namespace
