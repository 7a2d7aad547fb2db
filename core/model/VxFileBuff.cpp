/*
 * Reads a file front to back through one cursor, over a memory map or through read() calls. Open
 * leads to MapFile, which sets size and status and picks the mode: a set m_pView means mapped,
 * otherwise m_nFile stays open. m_nPos counts the consumed bytes in both modes, and the checks
 * against Remaining() rest on it.
 */
#include "core/model/VxFileBuff.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

int VxFileBuff::Open(const char* path, bool map) {
  Close();
  m_FileName = path ? path : "";
  // A null path leaves the descriptor at -1, which MapFile reports as StatusCannotOpen.
  m_nFile = path ? ::open(path, O_RDONLY | O_CLOEXEC) : -1;
  if (m_nFile >= 0) ::posix_fadvise(m_nFile, 0, 0, POSIX_FADV_SEQUENTIAL);
  return MapFile(map);
}

int VxFileBuff::MapFile(bool map) {
  struct stat st {};
  if (m_nFile < 0 || ::fstat(m_nFile, &st) != 0 || !S_ISREG(st.st_mode)) {
    return m_nStatus = StatusCannotOpen;
  }
  m_nSize = static_cast<uint64_t>(st.st_size);
  m_nPos = 0;
  // mmap rejects a length of 0, so an empty file is settled before mapping.
  if (m_nSize == 0) return m_nStatus = StatusEmpty;
  m_nStatus = StatusOk;
  // Where size_t has 32 bits, a larger file can't be mapped whole and is left to plain reads.
  if (map && m_nSize <= static_cast<uint64_t>(SIZE_MAX)) {
    void* view = ::mmap(nullptr, static_cast<size_t>(m_nSize), PROT_READ, MAP_PRIVATE, m_nFile, 0);
    if (view != MAP_FAILED) {
      ::madvise(view, static_cast<size_t>(m_nSize), MADV_SEQUENTIAL);
      m_pView = static_cast<unsigned char*>(view);
      m_pCursor = m_pView;
      // The map keeps the file open.
      ::close(m_nFile);
      m_nFile = -1;
    }
  }
  return m_nStatus;
}

void VxFileBuff::Close() {
  // munmap needs the length that was mapped, so m_nSize must not change while a view exists.
  if (m_pView) ::munmap(m_pView, static_cast<size_t>(m_nSize));
  m_pView = nullptr;
  m_pCursor = nullptr;
  if (m_nFile >= 0) ::close(m_nFile);
  m_nFile = -1;
}

bool VxFileBuff::ReadFromFile(void* target, size_t n) {
  if (m_nFile < 0) return false;
  // Read into a scratch buffer first so that a short read leaves the target
  // unchanged.
  if (m_Scratch.size() < n) m_Scratch.resize(n);
  size_t done = 0;
  while (done < n) {
    // read() may deliver fewer bytes than asked for, so the loop continues at done; an interrupted
    // call is repeated.
    const ssize_t got = ::read(m_nFile, m_Scratch.data() + done, n - done);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      // The file shrank under us: nothing more can be read.
      m_nPos = m_nSize;
      // With the position at the end, Remaining() is 0 and later reads of one byte or more fail as
      // well.
      return false;
    }
    done += static_cast<size_t>(got);
  }
  std::memcpy(target, m_Scratch.data(), n);
  m_nPos += n;
  return true;
}

const unsigned char* VxFileBuff::Take(size_t n) {
  if (n > Remaining()) return nullptr;
  if (m_pView) {
    const unsigned char* p = m_pCursor;
    m_pCursor += n;
    m_nPos += n;
    return p;
  }
  if (m_Taken.size() < n) m_Taken.resize(n);
  if (!ReadFromFile(m_Taken.data(), n)) return nullptr;
  return reinterpret_cast<const unsigned char*>(m_Taken.data());
}
