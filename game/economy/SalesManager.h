#pragma once
// The day's sales: a few catalogue items at a lower price for one calendar day.
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "engine/object/Behaviour.h"
#include "game/core/Singletons.h"

namespace engine {
class Sprite;
}

namespace Game::Shop {

class SalesManager : public engine::Behaviour {
public:
    int32_t SalesCount = 2;
    std::vector<int32_t> SalesValues{10, 20, 30};
    // Tags for 10 %, 20 % and 30 %, in that order.
    std::vector<std::shared_ptr<engine::Sprite>> SalesSprites;
    bool DebugLog = false;
    int64_t lastSalesUpdateTime = 0;
    bool inited = false;

    // Item ID to sale percent.
    static std::map<int32_t, int32_t> currentSales;

    static SalesManager* Instance();

    void Init();
    void UpdateSales();
    // 0 without a sale.
    float GetSale(int32_t itemID) const;
    int32_t GetSale(int32_t itemID, std::shared_ptr<engine::Sprite>& sprite) const;
    // Local midnight of today, as a file time.
    static int64_t Today();

    void OnDestroy() override;

private:
    static GlobalComponent::FoundByType<SalesManager> instance;
};

}  // namespace Game::Shop
