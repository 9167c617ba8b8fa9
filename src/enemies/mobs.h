// Mob movement: the base, the heading, the turrets' damage and the walk.
#pragma once

void MobAi();
