
PersoDB = {
	["Tharok"] = "Pratique;Horde;UnitName;Tharok;UnitLevel;20;Dépeçage;95;Travail du cuir;80;Couture;0;Cuisine;0;Pêche;0;",
}
