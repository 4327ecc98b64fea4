A1	- one
B2
C3	\_ pair
