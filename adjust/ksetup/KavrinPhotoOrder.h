#pragma once
// The photo order of the engine input: photos that share object points get
// neighbouring record numbers, so the band of the engine's normal equations
// stays narrow.
//
// The photos are 0 … n−1. Two photos are connected when they observe a
// common point; every photo counts as connected to itself. The arrangement
// is a permutation: order[position] = photo. The band width of an
// arrangement is 6 + 6·(largest position distance of two connected photos).
//
// The ordering tries every start photo of the start list in turn, each with
// a forward pass and a backward pass on the arrangement the previous trials
// left, remembers the best start, and repeats its passes at the end. The
// weights of the passes are kept up to date as photos are placed, and photos
// are moved by permuting, so a pass costs about the number of connections.

#include <cstdint>
#include <vector>

struct KavrinPhotoOrderResult {
  std::vector<int32_t> order;  // order[position] = photo
  int32_t band = 0;            // band width of the final arrangement
};

// neighbours[p]: the photos connected to p, without p itself, each once
// (the relation must be symmetric). startList: candidate start photos in the
// order they are tried; repeats are tried again. Photos start in the order
// 0 … n−1. With at most 3 photos nothing is reordered and the band is 6·n.
KavrinPhotoOrderResult KavrinOrderPhotos(const std::vector<std::vector<int32_t>>& neighbours,
                                         const std::vector<int32_t>& startList);

// Band width of an arrangement: 6 + 6·(largest position distance of two
// connected photos); 6 when no two photos are connected.
int32_t KavrinBandWidth(const std::vector<std::vector<int32_t>>& neighbours, const std::vector<int32_t>& order);
