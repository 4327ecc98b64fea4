; cheats for the game
# Player
nota-code	- Player
NOTA CODE	- Items
7E0DBE:09	Infinite lives
7E0DC0:01	-
C1	\_Debug menu
C2	/ - Level select
C3	| |- x Stray
G1	|\ Weapons
G2	- Spread gun
NOTA-CODE	| |- x Laser
G4	|\ Guns
G5	| |_
G6	- y Bomb
G7	|/
G8	| | y Homing
FF01 - No-break
A1	- OneA2	- Two
Z1	- Last
hidden	- never read
