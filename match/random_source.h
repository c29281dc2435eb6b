#pragma once
// The draws of random placement, behind a seam so a test can give them.

namespace ironwake {

class IRandomSource {
public:
    virtual ~IRandomSource() = default;
    // Seeds the generator with the current time.
    virtual void SeedWithTime() = 0;
    // One draw, 0 to RAND_MAX.
    virtual int Next() = 0;
};

// srand(time) and rand.
class StdRandomSource final : public IRandomSource {
public:
    void SeedWithTime() override;
    int Next() override;
};

}  // namespace ironwake
