// libFuzzer: the layout reader takes any bytes. It either reads a layout or
// throws ELayoutError naming file, line and name; anything else (a crash, a
// hang, another exception, memory touched wrongly) is a fault. Each value
// read is taken as every kind too, as binding a property would.
#include "vcl/LayoutReader.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

using namespace vcl;

namespace {

void TakeEveryWay(const TLayoutValue &value)
{
    auto attempt = [](auto read) {
        try {
            read();
        } catch (const ELayoutValue &) {
        }
    };
    attempt([&] { value.ToInteger(); });
    attempt([&] { value.ToString().ToUtf8(); });
    attempt([&] { value.ToBoolean(); });
    attempt([&] { value.ToSet(); });
    attempt([&] { value.ToList(); });
    attempt([&] { value.ToColor(); });
    attempt([&] { value.ToComponent(); });
    value.Written().ToUtf8();
}

void Walk(const TLayoutObject &object)
{
    object.Name.ToUtf8();
    object.ClassName.ToUtf8();
    for (const TLayoutProperty &property : object.Properties)
        TakeEveryWay(property.Value);
    for (const TLayoutObject &child : object.Children)
        Walk(child);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view source(reinterpret_cast<const char *>(data), size);
    try {
        Walk(ParseLayout("fuzz.form", source));
    } catch (const ELayoutError &error) {
        // What the message names must be printable as it is.
        error.Message.ToUtf8();
    }
    return 0;
}
