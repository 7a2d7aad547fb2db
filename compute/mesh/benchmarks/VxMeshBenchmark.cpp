// Timed run of the mesh files and normals on a large sphere (run by hand):
//
//   VexaMeshBenchmark [--rings R] [--segments S] [--scratch DIR]
//
// Writes a UV sphere of R x S + 2 vertices and 2 R S triangles (default
// 5,000,002 and 10,000,000) as a mesh file into DIR (default $TMPDIR or
// /tmp), then reads the file's bytes, reads the file as a mesh, and computes
// the normals again. Prints the times, the parsing time against the time to
// read the bytes, and the peak of live heap memory while reading against
// the size of the mesh arrays. Exit status 1 when a step fails.

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "compute/mesh/VxMesh.h"
#include "compute/mesh/VxMeshPly.h"
#include "compute/mesh/VxPlyFile.h"
#include "core/base/TextConversion.h"

namespace {

// Live heap bytes through operator new, and their peak.
std::atomic<size_t> gLive{0};
std::atomic<size_t> gPeak{0};
constexpr size_t kHeader = 16;

void* Allocate(size_t size)
{
    auto* block = static_cast<unsigned char*>(std::malloc(size + kHeader));
    if (!block)
        throw std::bad_alloc();
    std::memcpy(block, &size, sizeof size);
    const size_t live = gLive.fetch_add(size) + size;
    size_t peak = gPeak.load();
    while (live > peak && !gPeak.compare_exchange_weak(peak, live)) {
    }
    return block + kHeader;
}

void Release(void* p)
{
    if (!p)
        return;
    auto* block = static_cast<unsigned char*>(p) - kHeader;
    size_t size;
    std::memcpy(&size, block, sizeof size);
    gLive.fetch_sub(size);
    std::free(block);
}

double Seconds(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

VxMesh Sphere(int rings, int segments)
{
    VxMesh mesh;
    const double pi = std::acos(-1.0);
    const double radius = 10.0;
    mesh.m_vertices.reserve(static_cast<size_t>(rings) * segments + 2);
    mesh.m_vertices.push_back(VxMeshVertex{0, 0, float(radius), 0, 200, 200, 200});
    for (int r = 0; r < rings; ++r) {
        const double theta = pi * (r + 1) / (rings + 1);
        for (int s = 0; s < segments; ++s) {
            const double phi = 2 * pi * s / segments;
            mesh.m_vertices.push_back(VxMeshVertex{float(radius * std::sin(theta) * std::cos(phi)),
                                                   float(radius * std::sin(theta) * std::sin(phi)),
                                                   float(radius * std::cos(theta)), float(r), 200, 100, 50});
        }
    }
    const int south = rings * segments + 1;
    mesh.m_vertices.push_back(VxMeshVertex{0, 0, float(-radius), 0, 200, 200, 200});
    auto at = [segments](int r, int s) { return 1 + r * segments + (s % segments); };
    mesh.m_triangles.reserve(2 * static_cast<size_t>(rings) * segments);
    for (int s = 0; s < segments; ++s)
        mesh.m_triangles.push_back(VxMeshTriangle{0, at(0, s), at(0, s + 1), 0});
    for (int r = 0; r + 1 < rings; ++r) {
        for (int s = 0; s < segments; ++s) {
            mesh.m_triangles.push_back(VxMeshTriangle{at(r, s), at(r + 1, s), at(r + 1, s + 1), 0});
            mesh.m_triangles.push_back(VxMeshTriangle{at(r, s), at(r + 1, s + 1), at(r, s + 1), 0});
        }
    }
    for (int s = 0; s < segments; ++s)
        mesh.m_triangles.push_back(VxMeshTriangle{south, at(rings - 1, s + 1), at(rings - 1, s), 0});
    mesh.m_coordOffset = {2600000, 1200000, 400};
    mesh.MakeOffsetComment("sphere benchmark");
    return mesh;
}

// Reads the whole file with read() into one buffer; seconds, or -1.
double ReadBytes(const std::string& path, size_t& bytes)
{
    const auto start = std::chrono::steady_clock::now();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    bytes = static_cast<size_t>(::lseek(fd, 0, SEEK_END));
    std::vector<char> buffer(bytes);
    size_t done = 0;
    while (done < bytes) {
        const ssize_t n = ::pread(fd, buffer.data() + done, bytes - done, static_cast<off_t>(done));
        if (n <= 0)
            break;
        done += static_cast<size_t>(n);
    }
    ::close(fd);
    return done == bytes ? Seconds(start) : -1;
}

}  // namespace

void* operator new(size_t size) { return Allocate(size); }
void* operator new[](size_t size) { return Allocate(size); }
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, size_t) noexcept { Release(p); }
void operator delete[](void* p, size_t) noexcept { Release(p); }

int main(int argc, char** argv)
{
    int rings = 2000;
    int segments = 2500;
    const char* tmp = std::getenv("TMPDIR");
    std::string scratch = tmp && *tmp ? tmp : "/tmp";
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--rings")
            rings = std::atoi(argv[i + 1]);
        else if (option == "--segments")
            segments = std::atoi(argv[i + 1]);
        else if (option == "--scratch")
            scratch = argv[i + 1];
        else {
            std::fprintf(stderr, "usage: %s [--rings R] [--segments S] [--scratch DIR]\n", argv[0]);
            return 1;
        }
    }
    if (rings < 2 || segments < 3 || (argc % 2) == 0) {
        std::fprintf(stderr, "usage: %s [--rings R] [--segments S] [--scratch DIR]\n", argv[0]);
        return 1;
    }
    const std::string path = (std::filesystem::path(scratch) / "vexa-mesh-benchmark.ply").string();
    const AnsiToUni widePath(path.c_str());

    size_t vertices = 0, triangles = 0;
    {
        std::printf("building a sphere of %d x %d segments\n", rings, segments);
        std::fflush(stdout);
        VxMesh sphere = Sphere(rings, segments);
        vertices = sphere.m_vertices.size();
        triangles = sphere.m_triangles.size();
        const auto start = std::chrono::steady_clock::now();
        if (!sphere.WritePlyFile(widePath())) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
        std::printf("written       %8.3f s  %zu vertices, %zu triangles, %s\n", Seconds(start), vertices, triangles,
                    path.c_str());
    }

    size_t bytes = 0;
    ReadBytes(path, bytes);  // into the page cache
    const double readBytes = ReadBytes(path, bytes);
    if (readBytes < 0) {
        std::fprintf(stderr, "cannot read %s\n", path.c_str());
        return 1;
    }

    // The codec alone: the file's vertices and polygons into arrays.
    auto start = std::chrono::steady_clock::now();
    double decode = -1;
    {
        VxPlyReader reader;
        std::vector<VxMeshVertex> codecVertices(vertices);
        std::vector<VxPlyPolygon> polygons;
        const std::vector<VxPlyField> fields = VxMeshVertexFields(codecVertices.data());
        if (reader.Open(path) && reader.ReadElement(fields.data(), fields.size()) && reader.ReadPolygons(0, polygons))
            decode = Seconds(start);
    }
    if (decode < 0) {
        std::fprintf(stderr, "cannot decode %s\n", path.c_str());
        return 1;
    }

    VxMesh mesh;
    const size_t before = gLive.load();
    gPeak.store(before);
    start = std::chrono::steady_clock::now();
    if (!mesh.ReadPlyFile(widePath())) {
        std::fprintf(stderr, "cannot read the mesh %s\n", path.c_str());
        return 1;
    }
    const double readMesh = Seconds(start);
    const size_t peak = gPeak.load() - before;
    start = std::chrono::steady_clock::now();
    mesh.ComputeNormals();
    const double normals = Seconds(start);
    std::filesystem::remove(path);
    if (mesh.m_vertices.size() != vertices || mesh.m_triangles.size() != triangles) {
        std::fprintf(stderr, "the mesh read back differs\n");
        return 1;
    }

    const double arrays = double(vertices) * sizeof(VxMeshVertex) +
                          double(triangles) * (sizeof(VxMeshTriangle) + sizeof(VxMeshNormal));
    const double parse = readMesh - normals;
    std::printf("file bytes    %8.3f s  %.1f MB read with read()\n", readBytes, bytes / 1e6);
    std::printf("decoding      %8.3f s  %.2f x the byte read (the codec: vertices and polygons into arrays)\n",
                decode, decode / readBytes);
    std::printf("ReadPlyFile   %8.3f s\n", readMesh);
    std::printf("normals       %8.3f s  (ComputeNormals again on the mesh read)\n", normals);
    std::printf("parsing       %8.3f s  = ReadPlyFile - normals, %.2f x the byte read (target <= 3)\n", parse,
                parse / readBytes);
    std::printf("peak heap     %8.1f MB  %.2f x the mesh arrays of %.1f MB (target <= 2.5)\n", peak / 1e6,
                peak / arrays, arrays / 1e6);
    return 0;
}
