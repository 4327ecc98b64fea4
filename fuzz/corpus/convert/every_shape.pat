NOTA-CODE	- Player
FF0100:0005	- Infinite lives

FF0200:0001	\_ Level select
FF0202:0001	/ - Level select
FF0300:00FF	|\ Weapons
FF0302:0001	| |- x Laser
FF0304:0002	| |_
FF0306:0003	| | y Homing bomb
FF0308:0004	|/
