#include "engine/picture/HeifCanvas.h"

#include "engine/picture/DecodeLimits.h"
#include "engine/picture/PictureTypes.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace orvanel {

namespace {

[[noreturn]] void Invalid(const std::string& what)
{
    throw PictureError("HEIF image is not valid: " + what);
}

constexpr std::uint32_t FourCc(const char (&code)[5])
{
    return std::uint32_t(std::uint8_t(code[0])) << 24 | std::uint32_t(std::uint8_t(code[1])) << 16 |
        std::uint32_t(std::uint8_t(code[2])) << 8 | std::uint32_t(std::uint8_t(code[3]));
}

// Big-endian fields read front to back; a read past the end throws.
class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    std::size_t Remaining() const { return bytes_.size() - position_; }

    std::span<const std::uint8_t> Take(std::size_t count)
    {
        if (count > Remaining())
            Invalid("a box ends early");
        position_ += count;
        return bytes_.subspan(position_ - count, count);
    }

    // An unsigned field of 0, 1, 2, 4 or 8 bytes (a field of 0 bytes is 0).
    std::uint64_t Read(std::size_t byteCount)
    {
        std::uint64_t value = 0;
        for (const std::uint8_t byte : Take(byteCount))
            value = value << 8 | byte;
        return value;
    }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t position_ = 0;
};

struct Box {
    std::uint32_t type;
    std::span<const std::uint8_t> payload;
};

// The boxes laid one after another in `bytes`. With `tolerant`, a box that
// runs past the end ends the list instead of the file (a cut file may still
// hold every header libheif needs).
std::vector<Box> BoxesIn(std::span<const std::uint8_t> bytes, bool tolerant = false)
{
    std::vector<Box> boxes;
    Reader reader(bytes);
    while (reader.Remaining() >= 8) {
        std::uint64_t size = reader.Read(4);
        const auto type = static_cast<std::uint32_t>(reader.Read(4));
        std::uint64_t header = 8;
        if (size == 1) {
            size = reader.Read(8);
            header = 16;
        } else if (size == 0) {
            size = header + reader.Remaining();
        }
        if (size < header || size - header > reader.Remaining()) {
            if (tolerant)
                break;
            Invalid("a box claims more than it holds");
        }
        boxes.push_back({type, reader.Take(size - header)});
    }
    return boxes;
}

const Box* Find(const std::vector<Box>& boxes, std::uint32_t type)
{
    for (const Box& box : boxes)
        if (box.type == type)
            return &box;
    return nullptr;
}

// The grid and overlay items, by item ID, with their types.
std::map<std::uint32_t, std::uint32_t> DerivedItems(const Box& iinf)
{
    Reader reader(iinf.payload);
    const auto version = reader.Read(1);
    reader.Read(3);
    reader.Read(version == 0 ? 2 : 4);  // the entry count; the boxes that follow say it again
    std::map<std::uint32_t, std::uint32_t> items;
    for (const Box& infe : BoxesIn(reader.Take(reader.Remaining()))) {
        Reader entry(infe.payload);
        const auto entryVersion = entry.Read(1);
        entry.Read(3);
        if (infe.type != FourCc("infe") || entryVersion < 2)
            continue;  // older entries name no item type
        const auto id = static_cast<std::uint32_t>(entry.Read(entryVersion == 2 ? 2 : 4));
        entry.Read(2);  // protection index
        const auto type = static_cast<std::uint32_t>(entry.Read(4));
        if (type == FourCc("grid") || type == FourCc("iovl"))
            items[id] = type;
    }
    return items;
}

// Where an item's data begins: in the file or in the 'idat' box, and how
// much of it the first extent holds (0: to the end).
struct ItemData {
    bool inIdat = false;
    std::uint64_t offset = 0;
    std::uint64_t length = 0;
};

std::optional<ItemData> LocationOf(const Box& iloc, std::uint32_t wanted)
{
    Reader reader(iloc.payload);
    const auto version = reader.Read(1);
    reader.Read(3);
    const auto sizes = reader.Read(2);
    const std::size_t offsetSize = sizes >> 12, lengthSize = sizes >> 8 & 15, baseSize = sizes >> 4 & 15;
    const bool constructed = version == 1 || version == 2;
    const std::size_t indexSize = constructed ? sizes & 15 : 0;
    for (const std::size_t size : {offsetSize, lengthSize, baseSize, indexSize})
        if (size != 0 && size != 4 && size != 8)
            Invalid("unknown field size in the item locations");
    const auto count = reader.Read(version < 2 ? 2 : 4);
    for (std::uint64_t i = 0; i < count; ++i) {
        const auto id = static_cast<std::uint32_t>(reader.Read(version < 2 ? 2 : 4));
        const auto method = constructed ? reader.Read(2) & 15 : 0;
        reader.Read(2);  // data reference index
        const auto base = reader.Read(baseSize);
        const auto extents = reader.Read(2);
        ItemData data{method == 1, base, 0};
        for (std::uint64_t e = 0; e < extents; ++e) {
            reader.Read(indexSize);
            const auto offset = reader.Read(offsetSize), length = reader.Read(lengthSize);
            if (e == 0) {
                data.offset += offset;
                data.length = length;
            }
        }
        if (id != wanted)
            continue;
        if (method > 1 || extents == 0)
            Invalid("a derived image's data cannot be read");
        return data;
    }
    return std::nullopt;
}

// The canvas a grid or overlay descriptor names.
void CheckCanvas(std::uint32_t type, std::span<const std::uint8_t> descriptor)
{
    Reader reader(descriptor);
    reader.Read(1);  // version
    const bool wideFields = (reader.Read(1) & 1) != 0;
    reader.Read(type == FourCc("grid") ? 2 : 8);  // rows and columns; or the overlay's fill colour
    const std::size_t field = wideFields ? 4 : 2;
    const auto width = static_cast<std::int64_t>(reader.Read(field));
    const auto height = static_cast<std::int64_t>(reader.Read(field));
    CheckDecodedSize(width, height);
}

}  // namespace

void CheckDerivedCanvases(std::span<const std::uint8_t> file)
{
    const std::vector<Box> top = BoxesIn(file, true);
    const Box* meta = Find(top, FourCc("meta"));
    if (!meta)
        return;  // libheif refuses the file itself
    Reader metaReader(meta->payload);
    metaReader.Read(4);  // version and flags
    const std::vector<Box> inMeta = BoxesIn(metaReader.Take(metaReader.Remaining()));
    const Box* iinf = Find(inMeta, FourCc("iinf"));
    if (!iinf)
        return;
    const auto derived = DerivedItems(*iinf);
    if (derived.empty())
        return;
    const Box* iloc = Find(inMeta, FourCc("iloc"));
    const Box* idat = Find(inMeta, FourCc("idat"));
    for (const auto& [id, type] : derived) {
        const std::optional<ItemData> data = iloc ? LocationOf(*iloc, id) : std::nullopt;
        if (!data)
            Invalid("a derived image has no data");
        const std::span<const std::uint8_t> source =
            data->inIdat ? (idat ? idat->payload : std::span<const std::uint8_t>{}) : file;
        if (data->offset > source.size())
            Invalid("a derived image's data lies beyond its box");
        const std::uint64_t available = source.size() - data->offset;
        if (data->length > available)
            Invalid("a derived image's data lies beyond its box");
        CheckCanvas(type, source.subspan(data->offset, data->length == 0 ? available : data->length));
    }
}

}  // namespace orvanel
