#include "core/base/VxIdTable.h"

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <istream>
#include <new>
#include <ostream>

#include "core/base/VxParallelFor.h"
#include "core/base/VxParser.h"
#include "core/base/VxReader.h"
#include "core/base/VxWriter.h"

namespace {

// Below this many cells a parallel fill costs more than it saves.
constexpr std::ptrdiff_t kParallelCells = 1 << 16;

void FillCells(unsigned int* cells, std::ptrdiff_t n, unsigned int value)
{
    VxParallelFor(n >= kParallelCells ? VxGetParallelCount() : 1, n,
                  [=](std::ptrdiff_t begin, std::ptrdiff_t end) { std::fill(cells + begin, cells + end, value); });
}

void CopyCells(unsigned int* to, const unsigned int* from, std::ptrdiff_t n)
{
    VxParallelFor(n >= kParallelCells ? VxGetParallelCount() : 1, n,
                  [=](std::ptrdiff_t begin, std::ptrdiff_t end) { std::copy(from + begin, from + end, to + begin); });
}

// Raises the parser's status with the given code.
[[noreturn]] void Raise(const VxParser& parser, eVxParserStatus code)
{
    VxParserStatus status = parser.GetStatus();
    status.SetStatus(code);
    throw status;
}

bool AtBlockEnd(const VxParser& parser)
{
    return parser.GetToken().GetType() == VxTokenBlockEnd;
}

}  // namespace

// Runs read on the reader's parser and stream; 0 without a reader.
template <class Table>
int ReadFromReader(Table& table, VxReaderObject* reader)
{
    if (!reader)
        return 0;
    const VxStreamParser sp = reader->GetStreamParser();
    return table.Read(*sp.GetParser(), *sp.GetStream());
}

// --- VxIdPair -----------------------------------------------------------

VxIdPair::~VxIdPair() = default;

bool VxIdPair::Sort()
{
    if (m_nSecond < m_nFirst) {
        const unsigned int t = m_nFirst;
        m_nFirst = m_nSecond;
        m_nSecond = t;
        return true;
    }
    return false;
}

// --- VxIdTable ----------------------------------------------------------

VxIdTable::~VxIdTable() = default;

int VxIdTable::Read(VxReaderObject* reader)
{
    return ReadFromReader(*this, reader);
}

int VxIdTable::Read(VxParser& parser, std::istream& is)
{
    try {
        for (;;) {
            const unsigned int id = parser.GetTokenUnsigned();
            parser.Advance(is);
            Add(id);
        }
    } catch (const VxParserStatus&) {
        if (!AtBlockEnd(parser))
            throw;
    }
    return Size();
}

std::ostream& VxIdTable::Write(std::ostream& os) const
{
    for (int i = 0; i < Size(); ++i) {
        os << s10 << (*this)[i] << ' ';
        if ((i + 1) % 10 == 0)
            os << Vxendl;
    }
    return os << Vxendl;
}

void VxIdTable::DbgPrintf(const char*) const
{
}

// --- VxIdPairTable ------------------------------------------------------

VxIdPairTable::~VxIdPairTable() = default;

void VxIdPairTable::SortIdPairs()
{
    for (int i = 0; i < Size(); ++i)
        (*this)[i].Sort();
}

int VxIdPairTable::Read(VxReaderObject* reader)
{
    return ReadFromReader(*this, reader);
}

int VxIdPairTable::Read(VxParser& parser, std::istream& is)
{
    try {
        for (;;) {
            const unsigned int first = parser.GetTokenUnsigned();
            parser.Advance(is);
            const unsigned int second = parser.GetTokenUnsigned();
            parser.Advance(is);
            Add(VxIdPair(first, second));
        }
    } catch (const VxParserStatus&) {
        if (!AtBlockEnd(parser))
            throw;
    }
    return Size();
}

std::ostream& VxIdPairTable::Write(std::ostream& os) const
{
    os << s12;
    for (int i = 0; i < Size(); ++i) {
        const VxIdPair& p = (*this)[i];
        os << s10 << p.GetFirst() << ' ' << s10 << p.GetSecond() << "  ";
        if ((i + 1) % 5 == 0)
            os << Vxendl;
    }
    return os << Vxendl;
}

void VxIdPairTable::DbgPrintf(const char*) const
{
}

// --- VxIdTable2D --------------------------------------------------------

VxIdTable2D::VxIdTable2D(int columns, int rows)
{
    Allocate(columns, rows);
}

VxIdTable2D::VxIdTable2D(const VxIdTable2D& other)
{
    *this = other;
}

VxIdTable2D& VxIdTable2D::operator=(const VxIdTable2D& other)
{
    if (this == &other)
        return *this;
    m_Cells.Free();
    const std::ptrdiff_t n = static_cast<std::ptrdiff_t>(other.GetColumns()) * other.GetRows();
    if (n > 0) {
        m_Cells.m_pCells = new unsigned int[static_cast<std::size_t>(n)];
        CopyCells(m_Cells.m_pCells, other.m_Cells.m_pCells, n);
    }
    m_Cells.m_nSize1 = other.m_Cells.m_nSize1;
    m_Cells.m_nSize2 = other.m_Cells.m_nSize2;
    m_Cells.m_nExtra = other.m_Cells.m_nExtra;
    return *this;
}

VxIdTable2D::~VxIdTable2D() = default;

void VxIdTable2D::Allocate(int columns, int rows)
{
    m_Cells.Free();
    assert(columns >= 0 && rows >= 0);
    if (columns < 0 || rows < 0)
        return;
    const std::ptrdiff_t n = static_cast<std::ptrdiff_t>(columns) * rows;
    if (n > 0) {
        m_Cells.m_pCells = new unsigned int[static_cast<std::size_t>(n)];
        FillCells(m_Cells.m_pCells, n, 0u);
    }
    m_Cells.m_nSize1 = columns;
    m_Cells.m_nSize2 = rows;
}

unsigned int VxIdTable2D::Get(int column, int row) const
{
    assert(column >= 0 && column < GetColumns() && row >= 0 && row < GetRows());
    return m_Cells.m_pCells[static_cast<std::ptrdiff_t>(row) * GetColumns() + column];
}

void VxIdTable2D::Set(int column, int row, unsigned int id)
{
    assert(column >= 0 && column < GetColumns() && row >= 0 && row < GetRows());
    m_Cells.m_pCells[static_cast<std::ptrdiff_t>(row) * GetColumns() + column] = id;
}

int VxIdTable2D::Read(VxReaderObject* reader)
{
    return ReadFromReader(*this, reader);
}

int VxIdTable2D::Read(VxParser& parser, std::istream& is)
{
    const int columns = parser.GetTokenInt();
    parser.Advance(is);
    const int rows = parser.GetTokenInt();
    parser.Advance(is);
    if (columns < 0 || rows < 0)
        Raise(parser, ParserErrorInvalidNumber);
    const long long n = static_cast<long long>(columns) * rows;
    parser.CheckCount(is, n);
    if (n > INT32_MAX)  // a stream that cannot tell its size
        Raise(parser, ParserErrorInvalidNumber);
    Allocate(columns, rows);
    for (long long i = 0; i < n; ++i) {
        m_Cells.m_pCells[i] = parser.GetTokenUnsigned();
        parser.Advance(is);
    }
    return 1;
}

std::ostream& VxIdTable2D::Write(std::ostream& os) const
{
    os << w4 << GetColumns() << w4 << GetRows();
    for (int r = 0; r < GetRows(); ++r) {
        os << Vxendl;
        for (int c = 0; c < GetColumns(); ++c)
            os << w8 << Get(c, r);
    }
    return os;
}
