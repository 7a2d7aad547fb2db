// Random k-subsets of 0 ... n-1 for the robust estimation.
#include "core/geometry/VxGenerateRandomIndex.h"

#include <cmath>

#include "core/base/VxCalcCRC32.h"
#include "core/base/VxRand.h"

double BinomialCount(unsigned int n, unsigned int k)
{
    if (k > n)
        return 0;
    if (k > n / 2)
        k = n - k;
    double x = 1.0;
    for (unsigned int i = 1; i <= k; ++i)
        x = x * static_cast<double>(n - k + i) / static_cast<double>(i);
    return std::round(x);
}

VxGenerateRandomIndex::~VxGenerateRandomIndex() = default;

void VxGenerateRandomIndex::Generate(unsigned int k, unsigned int n)
{
    if (m_dSubsetCount == 0 && k && n)
        m_dSubsetCount = BinomialCount(n, k);
    m_Result.clear();
    if (!k || !n)
        return;
    if (k >= n) {
        // The only subset there is; the triple sum would reach the end
        // indices only rarely.
        m_Result.reserve(n);
        for (unsigned int i = 0; i < n; ++i)
            m_Result.push_back(static_cast<int32_t>(i));
        return;
    }
    for (int draw = 1;; ++draw) {
        DrawSubset(k, n);
        if (IsNewSubset() || draw == kMaxSubsetsPerGenerate || IsExhausted())
            break;
    }
    m_Result.assign(m_Current.begin(), m_Current.end());
}

void VxGenerateRandomIndex::DrawSubset(unsigned int k, unsigned int n)
{
    m_Current.clear();
    const size_t m = k < n ? k : n;
    for (int draws = 0; m_Current.size() < m; ++draws) {
        if (draws == kMaxDrawsPerSubset) {
            // Indices near the ends are rare under the triple sum: when k is
            // close to n the last few could take very long. Complete the
            // subset with the lowest indices not yet in it.
            for (unsigned int i = 0; m_Current.size() < m; ++i)
                m_Current.insert(i);
            break;
        }
        const int r1 = VxRand();
        const int r2 = VxRand();
        const int r3 = VxRand();
        m_Current.insert(IndexOfDraws(r1, r2, r3, n));
    }
}

unsigned int VxGenerateRandomIndex::IndexOfDraws(int r1, int r2, int r3, unsigned int n)
{
    const double position = static_cast<double>(r1 + r2 + r3) / (3.0 * VX_RAND_MAX) * n;
    if (!(position >= 0))
        return 0;
    const unsigned int index = static_cast<unsigned int>(position);
    return index >= n && n ? n - 1 : index;
}

bool VxGenerateRandomIndex::IsNewSubset()
{
    VxCalcCRC32 crc;
    crc.StartSingleCrc();
    for (unsigned int index : m_Current)
        crc.AddSingleCrc(index);
    crc.StopSingleCrc();
    return m_Seen.insert(crc.GetCrc()).second;
}

bool VxGenerateRandomIndex::IsExhausted() const
{
    return m_dSubsetCount != 0 && static_cast<double>(m_Seen.size()) > 0.8 * m_dSubsetCount;
}
