#pragma once
// Pooled components: set up when a copy is taken, torn down when it is returned.
namespace Game::GlobalComponent {

class IInitable {
public:
    virtual ~IInitable() = default;
    virtual void Init() = 0;
    virtual void DeInit() = 0;
};

}  // namespace Game::GlobalComponent
