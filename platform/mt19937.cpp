// The rules' generator: MT19937 with the first published (1998) seeding
// routine. Replays depend on every bit of it.
#include "platform/mt19937.h"

#if defined(__x86_64__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/platform.h"

namespace plat {
namespace mt {
uint32_t out[block];
int next_index = block;
#if defined(__x86_64__)
int wide = -1;
#else
int wide = 0;
#endif
}  // namespace mt

namespace {
constexpr int N = mt::block;
constexpr int M = 397;
uint32_t state[N];
bool seeded = false;

void seed_1998(uint32_t seed) {
    // Each word: the high half of x, then the high half of 69069x + 1 in the
    // low 16 bits; x then advances two steps.
    uint32_t x = seed;
    for (int i = 0; i < N; ++i) {
        state[i] = x & 0xffff0000u;
        x = 69069u * x + 1u;
        state[i] |= (x & 0xffff0000u) >> 16;
        x = 69069u * x + 1u;
    }
    seeded = true;
    mt::next_index = N;  // the first draw makes the first block
}

inline uint32_t twist(uint32_t a, uint32_t b, uint32_t m) {
    const uint32_t y = (a & 0x80000000u) | (b & 0x7fffffffu);
    return m ^ (y >> 1) ^ ((0u - (y & 1u)) & 0x9908b0dfu);
}

inline uint32_t temper(uint32_t y) {
    y ^= y >> 11;
    y ^= (y << 7) & 0x9d2c5680u;
    y ^= (y << 15) & 0xefc60000u;
    y ^= y >> 18;
    return y;
}

#if defined(__x86_64__)
// Eight words at a time where the processor has AVX2 (chosen once, at the
// first refill): the same steps as the four-word loop below, in wider groups.
__attribute__((target("avx2"))) inline void twist8(int at, int m_at) {
    const __m256i upper = _mm256_set1_epi32(int(0x80000000u)), lower = _mm256_set1_epi32(0x7fffffff);
    const __m256i mag = _mm256_set1_epi32(int(0x9908b0dfu)), one = _mm256_set1_epi32(1);
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(state + at));
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(state + at + 1));
    const __m256i m = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(state + m_at));
    const __m256i y = _mm256_or_si256(_mm256_and_si256(a, upper), _mm256_and_si256(b, lower));
    const __m256i odd = _mm256_cmpeq_epi32(_mm256_and_si256(y, one), one);
    const __m256i r = _mm256_xor_si256(_mm256_xor_si256(m, _mm256_srli_epi32(y, 1)), _mm256_and_si256(odd, mag));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(state + at), r);
}

__attribute__((target("avx2"))) void refill_avx2() {
    // A group's twist reads the next word's old value and one 397 ahead (or,
    // past 227, 227 back) that no lane of the same group writes.
    int k = 0;
    for (; k + 8 <= N - M; k += 8) twist8(k, k + M);
    for (; k < N - M; ++k) state[k] = twist(state[k], state[k + 1], state[k + M]);
    for (; k + 8 <= N - 1; k += 8) twist8(k, k + (M - N));
    for (; k < N - 1; ++k) state[k] = twist(state[k], state[k + 1], state[k + (M - N)]);
    state[N - 1] = twist(state[N - 1], state[0], state[M - 1]);
    const __m256i b1 = _mm256_set1_epi32(int(0x9d2c5680u)), b2 = _mm256_set1_epi32(int(0xefc60000u));
    int i = 0;
    for (; i + 8 <= N; i += 8) {
        __m256i y = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(state + i));
        y = _mm256_xor_si256(y, _mm256_srli_epi32(y, 11));
        y = _mm256_xor_si256(y, _mm256_and_si256(_mm256_slli_epi32(y, 7), b1));
        y = _mm256_xor_si256(y, _mm256_and_si256(_mm256_slli_epi32(y, 15), b2));
        y = _mm256_xor_si256(y, _mm256_srli_epi32(y, 18));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(mt::out + i), y);
    }
    for (; i < N; ++i) mt::out[i] = temper(state[i]);
}
#endif
}  // namespace

void mt::refill() {
    if (!seeded) seed_1998(4357u);
#if defined(__x86_64__)
    if (wide < 0) {
        __builtin_cpu_init();
        wide = __builtin_cpu_supports("avx2") ? 1 : 0;
    }
    if (wide > 0) {
        refill_avx2();
        next_index = 0;
        return;
    }
#endif
    int k = 0;
#if defined(__SSE2__)
    // Four words at a time: a word's twist reads the next word's old value
    // and one 397 (or, past 227, 227 back) that no lane of the same step
    // writes, so the steps are the scalar loop's, in groups.
    const __m128i upper = _mm_set1_epi32(int(0x80000000u)), lower = _mm_set1_epi32(0x7fffffff);
    const __m128i mag = _mm_set1_epi32(int(0x9908b0dfu)), one = _mm_set1_epi32(1);
    auto twist4 = [&](int at, int m_at) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(state + at));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(state + at + 1));
        const __m128i m = _mm_loadu_si128(reinterpret_cast<const __m128i*>(state + m_at));
        const __m128i y = _mm_or_si128(_mm_and_si128(a, upper), _mm_and_si128(b, lower));
        const __m128i odd = _mm_cmpeq_epi32(_mm_and_si128(y, one), one);
        const __m128i r = _mm_xor_si128(_mm_xor_si128(m, _mm_srli_epi32(y, 1)), _mm_and_si128(odd, mag));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(state + at), r);
    };
    for (; k + 4 <= N - M; k += 4) twist4(k, k + M);
    for (; k < N - M; ++k) state[k] = twist(state[k], state[k + 1], state[k + M]);
    static_assert((N - 1 - (N - M)) % 4 == 0, "the second part is whole groups of four");
    for (; k + 4 <= N - 1; k += 4) twist4(k, k + (M - N));
#else
    for (; k < N - M; ++k) state[k] = twist(state[k], state[k + 1], state[k + M]);
    for (; k < N - 1; ++k) state[k] = twist(state[k], state[k + 1], state[k + (M - N)]);
#endif
    state[N - 1] = twist(state[N - 1], state[0], state[M - 1]);
    int i = 0;
#if defined(__SSE2__)
    const __m128i b1 = _mm_set1_epi32(int(0x9d2c5680u)), b2 = _mm_set1_epi32(int(0xefc60000u));
    for (; i + 4 <= N; i += 4) {
        __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(state + i));
        y = _mm_xor_si128(y, _mm_srli_epi32(y, 11));
        y = _mm_xor_si128(y, _mm_and_si128(_mm_slli_epi32(y, 7), b1));
        y = _mm_xor_si128(y, _mm_and_si128(_mm_slli_epi32(y, 15), b2));
        y = _mm_xor_si128(y, _mm_srli_epi32(y, 18));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), y);
    }
#endif
    for (; i < N; ++i) out[i] = temper(state[i]);
    next_index = 0;
}

void mt_seed(uint32_t seed) { seed_1998(seed); }

uint32_t mt_next() { return mt::next(); }

void mt_state(uint32_t words[mt_state_words], int* position) {
    static_assert(mt_state_words == N);
    // The state with the position of the next output in its block: the
    // block itself is the state tempered.
    for (int i = 0; i < N; ++i) words[i] = state[i];
    if (position) *position = seeded ? mt::next_index : -1;
}

int mt_draw(int max) {
    uint64_t u = mt::next();
    return static_cast<int>((u * (static_cast<uint64_t>(static_cast<uint32_t>(max)) + 1u)) >> 32);
}

}  // namespace plat
