#pragma once

// Typed values on binary streams: one value moved between memory and a
// stream as its bytes, least significant first, with no length, tag or
// alignment. A record type is moved as its fields in declaration order, each
// the same way; it names them, as pointers to members, in a tuple
// `binaryFields`. A stream that is not fully good after the move (end of
// file, fail or bad) raises clXIO; the stream's flags are left as they are.

#include <cstddef>
#include <cstdint>
#include <istream>
#include <ostream>
#include <tuple>
#include <type_traits>

#include "clexpt.h"
#include "platform/little_endian.h"

template <class T>
concept clBinaryRecord = requires { std::tuple_size<std::remove_cvref_t<decltype(T::binaryFields)>>::value; };

namespace vxdetail {

// The bytes of one value on a stream and their coding.
template <class T>
struct BinaryCodec {
    static_assert(std::is_integral_v<T>, "clBinaryIO moves integral values and records of them");
    // A long on file is 32 bits, but 64 here: say std::int32_t or std::uint32_t.
    static_assert(!std::is_same_v<T, long> && !std::is_same_v<T, unsigned long>,
                  "a stored long is 32 bits wide: use std::int32_t or std::uint32_t");
    static constexpr std::size_t width = std::is_same_v<T, bool> ? 1 : sizeof(T);
    using Bits = std::make_unsigned_t<std::conditional_t<std::is_same_v<T, bool>, std::uint8_t, T>>;

    static T Decode(const unsigned char* bytes)
    {
        if constexpr (std::is_same_v<T, bool>) {
            // Any byte but 0 is true.
            return bytes[0] != 0;
        } else {
            return static_cast<T>(static_cast<Bits>(pl::GetLE(bytes, width)));
        }
    }
    static void Encode(T value, unsigned char* bytes) { pl::PutLE(bytes, static_cast<Bits>(value), width); }
};

template <class T>
    requires clBinaryRecord<T>
struct BinaryCodec<T> {
    template <class M>
    using Field = BinaryCodec<std::remove_cvref_t<decltype(std::declval<T&>().*std::declval<M>())>>;

    static constexpr std::size_t width =
        std::apply([](auto... member) { return (Field<decltype(member)>::width + ... + 0); }, T::binaryFields);

    static T Decode(const unsigned char* bytes)
    {
        T value{};
        std::apply(
            [&](auto... member) {
                std::size_t at = 0;
                ((value.*member = Field<decltype(member)>::Decode(bytes + at), at += Field<decltype(member)>::width),
                 ...);
            },
            T::binaryFields);
        return value;
    }
    static void Encode(const T& value, unsigned char* bytes)
    {
        std::apply(
            [&](auto... member) {
                std::size_t at = 0;
                ((Field<decltype(member)>::Encode(value.*member, bytes + at), at += Field<decltype(member)>::width),
                 ...);
            },
            T::binaryFields);
    }
};

}  // namespace vxdetail

template <class T>
class clBinaryIO {
    using Codec = vxdetail::BinaryCodec<T>;

public:
    // The bytes a value takes on a stream.
    static constexpr std::size_t width = Codec::width;

    clBinaryIO() = default;
    clBinaryIO& operator=(const T& value)
    {
        Value = value;
        return *this;
    }
    void Get(T& value) const { value = Value; }

    // One read of the value's bytes; on a short read the bytes that came are
    // in the value.
    static clBinaryIO& Read(std::istream& stream, clBinaryIO& value)
    {
        unsigned char bytes[width] = {};
        stream.read(reinterpret_cast<char*>(bytes), width);
        value.Value = Codec::Decode(bytes);
        if (!stream.good())
            vxThrow(clXIO(), &value, __FILE__, __LINE__);
        return value;
    }

    static clBinaryIO& Write(std::ostream& stream, clBinaryIO& value)
    {
        unsigned char bytes[width];
        Codec::Encode(value.Value, bytes);
        stream.write(reinterpret_cast<const char*>(bytes), width);
        if (!stream.good())
            vxThrow(clXIO(), &value, __FILE__, __LINE__);
        return value;
    }

private:
    T Value{};
};
