// Reading files that may be anything: a pipe, folder or socket in a photo's place is
// refused at once (never a blocking open), and a regular file's descriptor reads as usual.
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <future>
#include <thread>

#include "tests/imagekit/image_test_support.h"

namespace imagekit {
namespace {

// Runs op on a thread. The bound is a hang detector, not a timing: an op still running
// after it is released by opening the pipe for writing (a reader blocked in open then
// goes on) and counts as hung.
bool FinishesWithoutHanging(const std::function<void()>& op, const std::string& fifo) {
  std::packaged_task<void()> task(op);
  std::future<void> done = task.get_future();
  std::thread worker(std::move(task));
  const bool finished = done.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
  if (!finished) {
    const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (writer >= 0) ::close(writer);
  }
  worker.join();
  return finished;
}

bool MakeSocket(const std::string& path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (fd < 0 || path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const bool made = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return made;
}

TEST(OutsideFiles, AnythingButARegularFileIsRefusedAtOnce) {
  kittest::TempFolder tmp;
  const std::string fifo = tmp.Path() + "/pipe.jpg";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  const std::string link = tmp.Path() + "/link.jpg";
  ASSERT_EQ(::symlink(fifo.c_str(), link.c_str()), 0);
  const std::string folder = tmp.Path() + "/folder.jpg";
  ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
  const std::string socket = tmp.Path() + "/s.jpg";
  ASSERT_TRUE(MakeSocket(socket));

  for (const std::string& path : {fifo, link, folder, socket}) {
    const struct {
      const char* what;
      std::function<bool()> read;
    } readers[] = {
        {"bytes", [&] {
           std::vector<uint8_t> bytes;
           std::string error;
           const bool ok = ReadFileBytes(path, bytes, &error);
           EXPECT_FALSE(error.empty());
           return ok;
         }},
        {"load", [&] { return CImage().Load(path, kFormatJpeg); }},
        {"thumbnail", [&] {
           CImage thumb;
           return LoadThumbnail(path, kFormatJpeg, 64, 48, thumb);
         }},
        {"camera record", [&] {
           ExifInfo exif;
           return ReadExif(path, exif);
         }},
        {"sections", [&] {
           std::vector<JpegSection> sections;
           return ReadJpegSections(path, sections);
         }},
    };
    for (const auto& r : readers) {
      SCOPED_TRACE(path + ": " + r.what);
      bool result = true;
      EXPECT_TRUE(FinishesWithoutHanging([&] { result = r.read(); }, fifo)) << "blocked";
      EXPECT_FALSE(result);
    }
  }
}

TEST(OutsideFiles, RegularFileOpensForBlockingReads) {
  kittest::TempFolder tmp;
  const std::string path = tmp.Path() + "/a.jpg";
  ASSERT_TRUE(kittest::MakePattern(16, 12).Save(path, kFormatJpeg));
  const int fd = OpenRegularFileAt(AT_FDCWD, path.c_str(), O_NOFOLLOW);
  ASSERT_GE(fd, 0);
  const int flags = ::fcntl(fd, F_GETFL);
  EXPECT_EQ(flags & O_NONBLOCK, 0);
  EXPECT_NE(::fcntl(fd, F_GETFD) & FD_CLOEXEC, 0);
  ::close(fd);

  const std::string link = tmp.Path() + "/link.jpg";
  ASSERT_EQ(::symlink(path.c_str(), link.c_str()), 0);
  EXPECT_LT(OpenRegularFileAt(AT_FDCWD, link.c_str(), O_NOFOLLOW), 0);
  EXPECT_EQ(errno, ELOOP);
  const int followed = OpenRegularFileAt(AT_FDCWD, link.c_str());
  EXPECT_GE(followed, 0);
  if (followed >= 0) ::close(followed);
  errno = 0;
  EXPECT_LT(OpenRegularFileAt(AT_FDCWD, tmp.Path().c_str()), 0);
  EXPECT_EQ(errno, EISDIR);

  CImage image;
  EXPECT_TRUE(image.Load(path, kFormatJpeg));
}

}  // namespace
}  // namespace imagekit
