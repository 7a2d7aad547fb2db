#pragma once
// The triangle mesh the reconstruction programs hand to one another, and its
// files: the vertex file they start from and the OFF files between them.
//
// Every file is untrusted input: a reader checks each number and each count
// against what the file holds and reports the first fault with its line; it
// never reserves memory for a count the file cannot hold.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

using VxCrustPoint = std::array<double, 3>;
using VxCrustTriangle = std::array<int32_t, 3>;

struct VxCrustMesh {
  std::vector<VxCrustPoint> vertices;
  std::vector<VxCrustTriangle> triangles;
};

// The vertex file: one point per line, x y z separated by blanks or tabs
// (further tokens ignored), blank lines skipped. False, with the line and
// the fault in error, for a file that cannot be read, a line with fewer than
// three numbers, or a number that is not finite.
bool VxReadCrustVertexFile(const std::string& path, std::vector<VxCrustPoint>& points, std::string& error);

// An OFF file: "OFF" (the counts may follow on the same line), the vertex
// and face counts (the edge count ignored), the vertices (x y z, further
// tokens such as colours ignored), then each face as its corner count and
// its corners. "#" comment lines and blank lines are skipped. Faces of more
// than three corners become a fan of triangles; faces of fewer give none.
// False, with the line and the fault in error, for a missing header, a count
// the file cannot hold, a file that ends early, a number that is not finite
// and a corner outside the vertex list.
bool VxReadCrustOff(const std::string& path, VxCrustMesh& mesh, std::string& error);

// Writes the mesh as OFF (numbers in their shortest exact form) through a
// temporary file renamed over the target. False with a text in error.
bool VxWriteCrustOff(const std::string& path, const VxCrustMesh& mesh, std::string& error);

// Drops the vertices no triangle uses, keeping the order of the others;
// returns how many went.
size_t VxDropUnusedVertices(VxCrustMesh& mesh);

// Makes vertices with equal coordinates one (the first of them); returns
// how many went.
size_t VxMergeEqualVertices(VxCrustMesh& mesh);
