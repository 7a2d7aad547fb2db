// The PHOTO block of the project file: reading (VxPhoto::Read and the reader
// constructor), writing (VxPhoto::Write) and VxPhotoList::AddPhoto.
//
// The reader accepts, beside the keywords the writer emits, the older forms
// of the same data (USERDATA, TYPE, CAMERA, PRERESEAU, MAINRESEAU,
// POLYRESINV, VXSPTRAFO). Only the current keywords are written.

#include <climits>
#include <cmath>
#include <ios>
#include <memory>
#include <ostream>
#include <system_error>

#include "core/base/VxParser.h"
#include "core/base/VxReader.h"
#include "core/base/VxWriter.h"
#include "core/model/VxBlockValue.h"
#include "core/model/VxPhoto.h"

namespace {

// The integer value of a text as the C library's decimal conversion reads
// it: leading blanks and a sign allowed, 0 without leading digits; values
// beyond int saturate.
long long LeadingInteger(const String& text) {
  // Parses without touching errno or throwing: "12abc" gives 12, "-5" gives -5, and an empty text
  // gives 0 because the digit loop does not run.
  const char* p = text.chars();
  while (*p == ' ' || *p == '\t') ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  long long value = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    // Once value reaches ten billion, further digits are skipped. It therefore stays below 10^11
    // and cannot overflow long long, yet is already far enough outside int for the clamps below to
    // saturate it.
    if (value < 10'000'000'000LL) value = value * 10 + (*p - '0');
  }
  // The sign is applied before clamping because the negative range reaches one further:
  // "-2147483648" must come through as INT_MIN and not be cut at the positive limit.
  value = negative ? -value : value;
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return value;
}

// Column layout of the region points. Read hands it to RegionsOfInterest.SetTable before any REGOI
// block can arrive.
const eVxPointRWMask kRegionsOfInterestColumns[] = {VxRWId, VxRWX, VxRWY, VxRWDx, VxRWDy, VxRWEnd};

// The keyword handlers of one PHOTO block (values bare or in braces, see
// VxBlockValue).
class PhotoBlockHandlers : public LinkHdl {
 public:
  // m_nPhototype starts from the type the photo already has, so a block with neither DIGITAL nor
  // TYPE leaves the type as it was.
  PhotoBlockHandlers(VxPhoto& photo, const VxStreamParser& sp, int phototype)
      : m_nPhototype(phototype), m_Photo(photo), m_Value(sp), m_Sp(sp) {}

  // DIGITAL and TYPE both set it; the photo takes it after the block.
  int m_nPhototype;

  int LnkPhotoId(void* r) {
    // The qualified call runs the base class reader on the inner block. An unqualified Read would
    // be VxPhoto::Read, which would start registering the whole keyword table again.
    return Value(r, [&] { m_Photo.VxObject::Read(Object(r)); });
  }

  // "text;page;rotation;text": page + 1 and the rotation (3 stored as 0).
  int LnkUserData(void* r) {
    return Value(r, [&] {
      // The text is taken before Advance moves the parser on. For example "a;2;3;b" gives page 3
      // and rotation 0, while an empty page field counts as 0 and gives page 1.
      const String text(m_Sp.GetParser()->GetTokenString());
      m_Sp.Advance();
      String fields[4];
      split(text, fields, 4, ";");
      // The sum is kept in long long because LeadingInteger may return INT_MAX, and adding 1 to
      // that in int would overflow. The setter call below clamps it back.
      const long long page = LeadingInteger(fields[1]) + 1;
      const int rotation = static_cast<int>(LeadingInteger(fields[2]));
      m_Photo.SetDigPictPage(page > INT_MAX ? INT_MAX : static_cast<int>(page));
      m_Photo.SetDigPictRot(rotation == 3 ? 0 : rotation);
    });
  }

  // Photo type, then digitizer id.
  int LnkType(void* r) {
    return Value(r, [&] {
      // Each token has to be fetched before the Advance that follows it. Swapping the steps would
      // take the digitizer id for the type.
      m_nPhototype = m_Sp.GetParser()->GetTokenInt();
      m_Sp.Advance();
      m_Photo.SetDigitizer(m_Sp.GetParser()->GetTokenUnsigned());
      m_Sp.Advance();
    });
  }

  int LnkDigiRegion(void* r) {
    return Value(r, [&] {
      // The region is read into a local, so the photo changes only through SetDigiRegion once the
      // reading is done.
      VxRegion region;
      region.Read(Object(r));
      m_Photo.SetDigiRegion(region);
    });
  }

  // Only a 3 x 3 rotation is taken: the ray geometry indexes it as one.
  int LnkRotation(void* r) {
    return Value(r, [&] {
      VxMatrix m;
      m.Read(Object(r));
      if (m.GetZeilen() != 3 || m.GetSpalten() != 3) m_Value.RaiseWrongValue();
      m_Photo.SetRotAOR(m);
    });
  }

  int LnkPosition(void* r) {
    return Value(r, [&] {
      VxVector v;
      v.Read(Object(r));
      // SetPosAOR itself would accept other sizes, filling missing elements with 0 and dropping
      // surplus ones. The size is therefore checked here, where a malformed AORV can still be
      // reported.
      if (v.GetSize() != 3) m_Value.RaiseWrongValue();
      m_Photo.SetPosAOR(v);
    });
  }

  // CAMERA and CAMDATA both replace the whole camera, so if a block holds both, the later one
  // wins. They differ in the flag given to VxCamera and in CAMDATA going through Block instead of
  // Value.
  int LnkCamera(void* r) {
    return Value(r, [&] { m_Photo.GetCamera() = VxCamera(Object(r), false); });
  }

  int LnkCameraData(void* r) {
    return Block(r, [&] { m_Photo.GetCamera() = VxCamera(Object(r), true); });
  }

  // The three V50 handlers fill the same transformation objects as the current keywords below.
  // Code after the block cannot tell which form was read, except by the name of the pre
  // transformation that Read tests.
  int LnkPreReseauV50(void* r) {
    return Value(r, [&] { m_Photo.GetReseauPreTrafo().ReadV50(Object(r)); });
  }
  int LnkMainReseauV50(void* r) {
    return Value(r, [&] { m_Photo.GetReseauMainTrafo().ReadV50(Object(r)); });
  }
  int LnkPolyInvV50(void* r) {
    return Value(r, [&] { m_Photo.GetReseauPolyInv().ReadV50(Object(r)); });
  }
  int LnkPreReseau(void* r) {
    return Value(r, [&] { m_Photo.GetReseauPreTrafo().Read(Object(r)); });
  }
  int LnkMainReseau(void* r) {
    return Value(r, [&] { m_Photo.GetReseauMainTrafo().Read(Object(r)); });
  }
  int LnkPolyInv(void* r) {
    return Value(r, [&] { m_Photo.GetReseauPolyInv().Read(Object(r)); });
  }

  // The rectification readers keep the reader's contract for bare and
  // braced values themselves.
  int LnkVxspTrafoV50(void* r) {
    return m_Value.Guard(Object(r), [&] { m_Photo.GetVxspList()->AddTrafoV50(Object(r)); });
  }
  int LnkVxspPlane(void* r) {
    return m_Value.Guard(Object(r), [&] { m_Photo.GetVxspList()->AddTrafo(Object(r)); });
  }

  int LnkScreenPos(void* r) {
    return Value(r, [&] {
      VxPosition pos;
      pos.Read(Object(r));
      m_Photo.SetScreenPos(pos);
    });
  }

  int LnkRegionsOfInterest(void* r) {
    return Block(r, [&] {
      VxPointList* list = m_Photo.GetRegionsOfInterest();
      // The list is emptied first, so regions from an earlier read or an earlier REGOI block do
      // not mix with the new ones.
      list->Destroy();
      list->Read(Object(r));
    });
  }

 private:
  // Link callbacks carry an untyped pointer. The cast holds only because these handlers are
  // registered on VxReaderObject entries and called with one.
  static VxReaderObject* Object(void* r) { return static_cast<VxReaderObject*>(r); }
  template <class F>
  int Value(void* r, F read) const {
    return m_Value.Value(Object(r), read);
  }
  template <class F>
  int Block(void* r, F read) const {
    return m_Value.Block(Object(r), read);
  }

  // Held by reference: the handlers write straight into the photo being read and must not outlive
  // it. Read keeps them as a local for that reason.
  VxPhoto& m_Photo;
  VxBlockValue m_Value;
  VxStreamParser m_Sp;
};

}  // namespace

VxPhoto::VxPhoto(VxReaderObject* reader) : VxListnode(0u) {
  // Init has to come first. Read changes little beyond what the block names, so members without a
  // keyword in the file keep the values Init gave them.
  Init();
  Read(reader);
}

// Binds every keyword to a member, a local or a handler, lets the reader run through the block,
// then settles what depends on several keywords at once. Keywords may come in any order because
// such decisions wait until DoProcess is done. Returns 0 without a reader, otherwise 1.
int VxPhoto::Read(VxReaderObject* reader) {
  if (!reader) return 0;
  // Identity is the starting value for a block without AORM, so the ray and projection formulas
  // still have a proper rotation to work with.
  RotAOR.SetIdent();
  RegionsOfInterest.SetTable(kRegionsOfInterestColumns);

  const VxStreamParser sp = reader->GetStreamParser();
  // Must be declared before the keyword table, whose links store its address, and must live until
  // DoProcess has returned.
  PhotoBlockHandlers h(*this, sp, Phototype);
  // CHECKACTIVE ends up as an object flag and not as a bool member, so it is collected here and
  // transferred after the block.
  bool checkActive = false;
  // Name and id start from the present values because they are stored together afterwards: a block
  // giving only one of them keeps the other.
  String reseauFile = ReseauData.GetName();
  unsigned int reseauSubId = ReseauData.GetId();

  using H = PhotoBlockHandlers;
  VxReaderObject keywords[] = {
      VxReaderObject("PHOTOID", Link(&h, &H::LnkPhotoId)),
      VxReaderObject("COMMENT", &Comment),
      VxReaderObject("USERDATA", Link(&h, &H::LnkUserData)),
      VxReaderObject("DIGITALPAGE", &DigPictPage),
      VxReaderObject("DIGITALROT", &DigPictRot),
      VxReaderObject("TYPE", Link(&h, &H::LnkType)),
      VxReaderObject("DIGITAL", &h.m_nPhototype),
      VxReaderObject("DIGITIZERID", &DigitizerId),
      VxReaderObject("CHECKACTIVE", &checkActive),
      VxReaderObject("STATE", &ActiveFlag),
      VxReaderObject("ROTATION", &Rotation),
      VxReaderObject("SCALE", &Scale),
      VxReaderObject("ORIENTED", &m_bHasAOR),
      VxReaderObject("DIGIREGION", Link(&h, &H::LnkDigiRegion)),
      VxReaderObject("AORM", Link(&h, &H::LnkRotation)),
      VxReaderObject("AORV", Link(&h, &H::LnkPosition)),
      VxReaderObject("TPS_SETUP_ID", &TpsSetupId),
      VxReaderObject("CAMERA", Link(&h, &H::LnkCamera)),
      VxReaderObject("CAMDATA", Link(&h, &H::LnkCameraData)),
      VxReaderObject("PRERESEAU", Link(&h, &H::LnkPreReseauV50)),
      VxReaderObject("MAINRESEAU", Link(&h, &H::LnkMainReseauV50)),
      VxReaderObject("POLYRESINV", Link(&h, &H::LnkPolyInvV50)),
      VxReaderObject("RESEAUFILE", &reseauFile),
      VxReaderObject("RESEAUSUBID", &reseauSubId),
      VxReaderObject("PRERESTRAFO", Link(&h, &H::LnkPreReseau)),
      VxReaderObject("MAINRESTRAFO", Link(&h, &H::LnkMainReseau)),
      VxReaderObject("POLYRESINVTRAFO", Link(&h, &H::LnkPolyInv)),
      VxReaderObject("VXSPTRAFO", Link(&h, &H::LnkVxspTrafoV50)),
      VxReaderObject("VXSPPLANE", Link(&h, &H::LnkVxspPlane)),
      VxReaderObject("LASTVXSPID", &LastVxspId),
      VxReaderObject("SCREENPOS", Link(&h, &H::LnkScreenPos)),
      VxReaderObject("SCREENSIZE", &ScreenScale),
      VxReaderObject("SCREENFLAGS", &ScreenFlags),
      VxReaderObject("REGOI", Link(&h, &H::LnkRegionsOfInterest)),
  };
  for (VxReaderObject& k : keywords) reader->RegisterObject(k);
  reader->DoProcess();

  // Has to precede the réseau step below, which asks whether the photo is digital.
  Phototype = static_cast<eVxPhototype>(h.m_nPhototype);
  ReseauData.Set(reseauFile, reseauSubId);
  // The flag is only ever switched on here. CHECKACTIVE 0 or a missing keyword leaves it as it
  // was.
  if (checkActive) SetFlag(CheckActive);
  // A 5.0 file names the réseau with its pre transformation; an analogue
  // photo of such a file kept its description in the photo name.
  if (!ReseauPreTrafo.GetName().empty()) {
    // Runs after the Set above, so GetId already returns the id from RESEAUSUBID while the name
    // from the pre transformation replaces the one from RESEAUFILE.
    ReseauData.Set(ReseauPreTrafo.GetName(), ReseauData.GetId());
    if (Phototype != Digital) {
      // The name must be copied before it is cleared. This also overwrites a COMMENT read from the
      // same block.
      Comment = GetName();
      SetName(String());
    }
  }
  // A radius of exactly 0 counts as not given. This stays last because GetMaxBikoRadius derives it
  // from the digital region and the réseau transformations, which may stand anywhere in the block.
  if (Camera.rmax == 0.0) Camera.rmax = GetMaxBikoRadius();
  return 1;
}

// Each keyword put out here needs its entry in the table in Read, so a change of name or value
// form has to be made in both places.
std::ostream& VxPhoto::Write(std::ostream& os) const {
  const VxStreamFormatGuard keep(os);
  os << s12 << "PHOTOID" << w4 << VxBeginBlock;
  VxObject::Write(os);
  os << VxEndBlock << Vxendl;
  os << s12 << "COMMENT" << w4 << VxQuoted(Comment.chars()) << Vxendl;
  os << s12 << "DIGITALPAGE" << w4 << DigPictPage << Vxendl;
  os << s12 << "DIGITALROT" << w4 << DigPictRot << Vxendl;
  os << s12 << "DIGITAL" << w4 << static_cast<int>(Phototype) << Vxendl;
  os << s12 << "DIGITIZERID" << w4 << DigitizerId << Vxendl;
  // Left out when the flag is clear, which Read treats the same way since its local starts as
  // false.
  if (IsFlagSet(CheckActive)) os << s12 << "CHECKACTIVE" << w4 << 1 << Vxendl;
  os << s12 << "STATE" << w4 << ActiveFlag << Vxendl;
  os << s12 << "ROTATION" << w4 << Rotation << Vxendl;
  os << s12 << "SCALE" << w4 << VxShortest{Scale} << Vxendl;
  // The conditional turns the bool into an int, so 1 or 0 is written even if the stream has
  // boolalpha set.
  os << s12 << "ORIENTED" << w4 << (m_bHasAOR ? 1 : 0) << Vxendl;
  os << s12 << "DIGIREGION" << w4 << VxBeginBlock;
  DigiRegion.Write(os);
  os << VxEndBlock << Vxendl;
  os << s12 << "AORM" << w4 << VxBeginBlock;
  RotAOR.Write(os);
  os << VxEndBlock << Vxendl;
  os << s12 << "AORV" << w4 << VxBeginBlock;
  PosAOR.Write(os);
  os << VxEndBlock << Vxendl;
  os << s12 << "TPS_SETUP_ID" << w4 << VxQuoted(TpsSetupId.chars()) << Vxendl;
  os << s12 << "CAMDATA" << w4 << VxBeginBlock;
  Camera.WriteFullData(os);
  os << VxEndBlockNL << Vxendl;
  os << s12 << "RESEAUFILE" << w4 << VxQuoted(ReseauData.GetName().chars()) << Vxendl;
  os << s12 << "RESEAUSUBID" << w4 << ReseauData.GetId() << Vxendl;
  // The three transformations share one block form, so they are driven from a table. It holds
  // references, which avoids copying them.
  const struct {
    const char* keyword;
    const VxReseauTrafo& trafo;
  } trafos[] = {
      {"PRERESTRAFO", ReseauPreTrafo},
      {"MAINRESTRAFO", ReseauMainTrafo},
      {"POLYRESINVTRAFO", ReseauPolyInv},
  };
  for (const auto& t : trafos) {
    os << s12 << t.keyword << w4 << VxBeginBlock;
    t.trafo.Write(os);
    os << VxEndBlock << Vxendl;
  }
  // Unlike the blocks around it, the list gets no keyword or braces here.
  VxspList.Write(os);
  os << s12 << "LASTVXSPID" << w4 << LastVxspId << Vxendl;
  os << s12 << "SCREENPOS" << w4 << VxBeginBlock;
  ScreenPos.Write(os);
  os << VxEndBlock << Vxendl;
  os << s12 << "SCREENSIZE" << w4 << ScreenScale << Vxendl;
  os << s12 << "SCREENFLAGS" << w4 << ScreenFlags << Vxendl;
  os << s12 << "REGOI" << w4 << VxBeginBlockNL;
  RegionsOfInterest.Write(os);
  return os << VxEndBlockNL << Vxendl;
}

VxPhoto* VxPhotoList::AddPhoto(VxReaderObject* reader) {
  // PHOTO without a block: nothing to read.
  VxBlockValue::RefuseBare(reader);
  // The photo is read completely before it enters the list. If reading throws, the list is
  // unchanged and nothing leaks; release then hands ownership to Add.
  auto photo = std::make_unique<VxPhoto>(reader);
  return Add(photo.release());
}

// Callback form of AddPhoto for the keyword table of an enclosing block. The new photo's pointer
// is not passed on, as the list holds it.
int VxPhotoList::LnkAddPhoto(void* reader) {
  AddPhoto(static_cast<VxReaderObject*>(reader));
  return 1;
}
