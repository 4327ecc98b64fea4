G1	|\ open
 	 
G2	| |- a b
G3	| |_